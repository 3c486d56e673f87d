// The dynamic vertex buffer's lock rules and the sprite batch's depth order
// and limit, on a headless device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "misc/draw2d/spritebatch.h"
#include "misc/dynamicvb.h"
#include "support/headlessdevice.h"

namespace
{
constexpr DWORD kDiscard = D3DLOCK_DISCARD | D3DLOCK_NOSYSLOCK;
constexpr DWORD kNoOverwrite = D3DLOCK_NOOVERWRITE | D3DLOCK_NOSYSLOCK;

class DeviceTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(device.Ok()) << device.Error(); }
    zet_test::HeadlessDevice device;
};

using DynamicVBTest = DeviceTest;

TEST_F(DynamicVBTest, DescribesItsBuffer)
{
    EXPECT_EQ(DynamicVB::VertexSize(kZetScreenVertexFVF), 28u);
    EXPECT_EQ(DynamicVB::VertexSize(kZetWorldVertexFVF), 24u);
    DynamicVB vb(device.Device(), kZetScreenVertexFVF, 30000);
    ASSERT_NE(vb.GetBuffer(), nullptr);
    const D3DVERTEXBUFFER_DESC& desc = vb.GetDescription();
    EXPECT_EQ(desc.Format, 100);
    EXPECT_EQ(desc.Type, 6);
    EXPECT_EQ(desc.Usage, 520u);
    EXPECT_EQ(desc.Pool, 0);
    EXPECT_EQ(desc.Size, 30000u * 28u);
    EXPECT_EQ(desc.FVF, 0x144u);
}

TEST_F(DynamicVBTest, AppendsWithoutOverwriteAndDiscardsWhenFullOrFlushed)
{
    DynamicVB vb(device.Device(), kZetScreenVertexFVF, 10);
    struct Step
    {
        UINT count;
        UINT start;
        DWORD flags;
    };
    // The first lock discards; later ones append while they fit (exactly full
    // fits) and start over with a discard when they do not.
    const Step steps[] = {
        {4, 0, kDiscard}, {4, 4, kNoOverwrite}, {4, 0, kDiscard}, {6, 4, kNoOverwrite}, {1, 0, kDiscard}};
    for (const Step& step : steps)
    {
        UINT start = 99;
        void* data = vb.Lock(step.count, &start);
        ASSERT_NE(data, nullptr);
        EXPECT_TRUE(vb.IsLocked());
        EXPECT_EQ(start, step.start) << "count " << step.count;
        EXPECT_EQ(vb.GetLastLockFlags(), step.flags) << "count " << step.count;
        vb.Unlock();
        EXPECT_FALSE(vb.IsLocked());
    }
    UINT start = 99;
    vb.Lock(2, &start);
    vb.Unlock();
    EXPECT_EQ(start, 1u);
    vb.Flush();
    ASSERT_NE(vb.Lock(2, &start), nullptr);
    vb.Unlock();
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(vb.GetLastLockFlags(), kDiscard);

    // More than the whole buffer: refused, nothing moves.
    start = 99;
    EXPECT_EQ(vb.Lock(11, &start), nullptr);
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(vb.GetPosition(), 2u);
    vb.Unlock(); // without a lock: nothing happens
}

TEST_F(DynamicVBTest, WithoutABufferLocksGiveNull)
{
    DynamicVB vb(nullptr, kZetScreenVertexFVF, 10);
    EXPECT_EQ(vb.GetBuffer(), nullptr);
    UINT start = 99;
    EXPECT_EQ(vb.Lock(1, &start), nullptr);
    EXPECT_EQ(start, 0u);
}

using SpriteBatchTest = DeviceTest;

// Queues one sprite per depth and returns the batch's order as queue indices.
std::vector<int> QueueAndOrder(CZetSpriteBatch& batch, const std::vector<float>& depths)
{
    for (float depth : depths)
    {
        EXPECT_NE(batch.BeginSprite(1, depth, 0), nullptr);
        batch.EndSprite();
    }
    std::vector<int> order;
    for (int i = 0; i < batch.GetSortedSize(); ++i)
        order.push_back(
            static_cast<int>(batch.SortedAt(i).startVertex / CZetSpriteBatch::kVerticesPerSprite));
    return order;
}

TEST_F(SpriteBatchTest, KeepsAscendingDepthAndQueueOrderForEqualDepths)
{
    CZetSpriteBatch batch(kZetScreenVertexFVF, nullptr);
    batch.CreateBuffer(device.Device());
    EXPECT_EQ(QueueAndOrder(batch, {5, 10, 5, 0, 10, 5}), (std::vector<int>{3, 0, 2, 5, 1, 4}));
    EXPECT_TRUE(batch.ValidateDepthOrder());
    EXPECT_EQ(batch.GetCount(), 6);

    batch.EndFrame();
    EXPECT_EQ(batch.GetPreviousCount(), 6);
    EXPECT_EQ(batch.GetCount(), 0);
    EXPECT_EQ(batch.GetSortedSize(), 0);
    // The next frame starts the buffer over.
    EXPECT_EQ(QueueAndOrder(batch, {1}), (std::vector<int>{0}));
}

TEST_F(SpriteBatchTest, TheValidatorCatchesABrokenOrder)
{
    CZetSpriteBatch batch(kZetScreenVertexFVF, nullptr);
    batch.CreateBuffer(device.Device());
    QueueAndOrder(batch, {2, 1, 3});
    ASSERT_TRUE(batch.ValidateDepthOrder());
    // Equal depths, but the later queued sprite ahead of the earlier one.
    batch.SortedAt(0).depth = 2.0f;
    EXPECT_FALSE(batch.ValidateDepthOrder());
    // Descending depths.
    batch.SortedAt(0).depth = 1.0f;
    batch.SortedAt(2).depth = 0.0f;
    EXPECT_FALSE(batch.ValidateDepthOrder());
}

// Collects what the code under test writes to the log it was handed.
struct RecordingLog final : IZetTextLog
{
    void WriteText(const wchar_t* text) override { written += text; }
    std::wstring written;
};

TEST_F(SpriteBatchTest, AFullBatchRefusesTheNextSpriteAndSaysSoInTheLogItWasHanded)
{
    RecordingLog log;
    CZetSpriteBatch batch(kZetWorldVertexFVF, &log);
    batch.CreateBuffer(device.Device());
    for (int i = 0; i < CZetSpriteBatch::kMaxRecords; ++i)
    {
        ASSERT_NE(batch.BeginSprite(1, static_cast<float>(i % 3), 0), nullptr) << i;
        batch.EndSprite();
    }
    EXPECT_TRUE(log.written.empty());
    EXPECT_EQ(batch.BeginSprite(1, 0, 0), nullptr);
    EXPECT_EQ(log.written, L"SpriteMan: Vertexlimit \xFC"
                           L"berschritten\n");
    EXPECT_EQ(batch.GetCount(), CZetSpriteBatch::kMaxRecords);
    EXPECT_TRUE(batch.ValidateDepthOrder());
}

TEST_F(SpriteBatchTest, WithoutABufferNothingIsQueued)
{
    CZetSpriteBatch batch(kZetScreenVertexFVF, nullptr);
    EXPECT_EQ(batch.BeginSprite(1, 0, 0), nullptr);
    batch.EndSprite();
    EXPECT_EQ(batch.GetCount(), 0);
    EXPECT_TRUE(batch.ValidateDepthOrder());
}
} // namespace
