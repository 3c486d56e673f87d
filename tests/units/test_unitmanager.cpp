// Prototypes, instances, layers and events of the unit manager: ID
// allocation and reuse, reference rules, the event table and its count.
#include <gtest/gtest.h>

#include "unitstestenv.h"

namespace
{
using namespace zet_test;

// Creates a prototype with no callback, expects success, and returns the new id, or -1 if none was
// written.
int Create(UnitWorld& world)
{
    int id = -1;
    EXPECT_EQ(world->CreatePrototype(&id, nullptr), 1);
    return id;
}

TEST(UnitManager, ReleasedIdsAreReusedLowestFirstAndOthersStay)
{
    UnitWorld world;
    int a = Create(world), b = Create(world), c = Create(world);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(c, 2);
    // A successful release resets the caller's id to -1.
    EXPECT_EQ(world->ReleasePrototype(&b), 1);
    EXPECT_EQ(b, -1);
    // The count stays at 3 after the middle id is freed.
    EXPECT_EQ(world->GetPrototypeCount(), 3);
    // The freed id 1 is handed out again.
    EXPECT_EQ(Create(world), 1);

    int i[3];
    // Three instances of a receive ids 0, 1 and 2.
    for (int& id : i)
        ASSERT_EQ(world->CreateInstance(&id, &a), 1);
    EXPECT_EQ(world->ReleaseInstance(&i[0]), 1);
    EXPECT_EQ(i[0], -1);
    EXPECT_EQ(world->ReleaseInstance(&i[1]), 1);
    int again[2];
    // New instances, even of another prototype, take the freed ids lowest first: 0 and then 1.
    // Instance 2 of a stays in place.
    world->CreateInstance(&again[0], &c);
    world->CreateInstance(&again[1], &c);
    EXPECT_EQ(again[0], 0);
    EXPECT_EQ(again[1], 1);
    EXPECT_EQ(world->CountInstances(&c), 2);
    EXPECT_EQ(world->CountInstances(&a), 1);
    // The creation log names both the prototype and the instance id.
    EXPECT_NE(world.Log().find("CUnitManager::Instance of PrototypeID:2 with ID:1 created"), std::string::npos);
}

TEST(UnitManager, PrototypeWithInstancesCannotBeReleased)
{
    UnitWorld world;
    int prototype = Create(world);
    int instance = -1;
    ASSERT_EQ(world->CreateInstance(&instance, &prototype), 1);
    // Release is refused while an instance exists, and the id is left as it was.
    EXPECT_EQ(world->ReleasePrototype(&prototype), 0);
    EXPECT_EQ(prototype, 0);
    EXPECT_EQ(world->ReleaseInstance(&instance), 1);
    EXPECT_EQ(world->ReleasePrototype(&prototype), 1);
    EXPECT_EQ(prototype, -1);
    int bad = 5;
    // An unknown prototype id is refused.
    EXPECT_EQ(world->CreateInstance(&instance, &bad), 0);
    // Once instance 0 has been released, notifying it reports 0.
    EXPECT_EQ(world->NotifyInstance(0, 0, 1, 1, nullptr), 0);
}

TEST(UnitManager, InvalidIdsGiveTheFailureValues)
{
    UnitWorld world;
    int bad = 3, negative = -1;
    EXPECT_EQ(world->GetInstanceTag(&bad), -1);
    EXPECT_EQ(world->GetInstanceUserValue(&bad), 0);
    const CVector3D p = world->GetInstancePosition(&negative);
    EXPECT_EQ(p.x, 0.0f);
    // The failure position has w set to 1, like a point.
    EXPECT_EQ(p.w, 1.0f);
    const KXRect r = world->GetInstanceRect(&bad);
    // Every field of the failure rectangle is 0.
    EXPECT_EQ(r.x0 | r.x1 | r.y0 | r.y1, 0);
    EXPECT_EQ(world->AddAnimationPath(&bad, &negative, "x"), -1);
    EXPECT_EQ(world->GetFrameTime(&bad, &bad, &bad), 0.0f);
    int layer = 0;
    // AddLayer fails with 0 and sets the layer out-id to -1.
    EXPECT_EQ(world->AddLayer(&bad, &layer, "x"), 0);
    EXPECT_EQ(layer, -1);
    // A missing file yields 0 and adds no prototype.
    EXPECT_EQ(world->LoadPrototype(&layer, "missing.kxu", RecordNotification), 0);
    EXPECT_EQ(world->GetPrototypeCount(), 0);
}

TEST(UnitManager, EventCountCountsRefusedDuplicatesAndRemoveReusesIdZero)
{
    UnitWorld world;
    int prototype = Create(world);
    EXPECT_EQ(world->AddEvent(&prototype, "walk", 0, 0, 0, 1, 0, 0, 0, 1), 1);
    // A duplicate name still returns 1, but it is refused: the count stays at 1 and the log
    // records the refusal.
    EXPECT_EQ(world->AddEvent(&prototype, "walk", 0, 0, 0, 1, 0, 0, 0, 1), 1);
    EXPECT_EQ(world->GetEventCount(&prototype), 1);
    EXPECT_NE(world->GetEventAt(&prototype, 0), nullptr);
    // An index past the end gives nullptr.
    EXPECT_EQ(world->GetEventAt(&prototype, 1), nullptr);
    const std::string log = world.Log();
    EXPECT_NE(log.find("CEventManager::Event walk ID:0 added"), std::string::npos);
    EXPECT_NE(log.find("CEventManager: Event \xB4walk\xB4 schon vorhanden"), std::string::npos);

    EXPECT_EQ(world->RemoveFirstEvent(&prototype), 1);
    EXPECT_EQ(world->AddEvent(&prototype, "run", 0, 0, 0, 1, 0, 0, 0, 1), 1);
    // After the removal, the next event reuses id 0, and the log marks it with "added now".
    EXPECT_NE(world.Log().find("CEventManager::Event run ID:0 added now"), std::string::npos);
    EXPECT_EQ(world->GetEventCount(&prototype), 1);

    int playMode = 0, layer = -1, path = 0, loop = 0;
    CVector3D vector;
    // The lookup fails when layer is -1 and succeeds when it is 0, filling loop from the event.
    EXPECT_EQ(world->GetEvent(&prototype, "run", &playMode, &layer, &path, &loop, &vector), 0);
    layer = 0;
    EXPECT_EQ(world->GetEvent(&prototype, "run", &playMode, &layer, &path, &loop, &vector), 1);
    EXPECT_EQ(loop, 1);
}

TEST(UnitManager, InstanceEventSlots)
{
    UnitWorld world;
    int prototype = Create(world);
    world->AddEvent(&prototype, "walk", 0, 0, 0, 1, 0, 0, 0, 1);
    int first = -1, second = -1, third = -1;
    world->CreateInstance(&first, &prototype);
    world->CreateInstance(&second, &prototype);
    // Appended: the placeholder stays in slot 0.
    int slot = 0;
    EXPECT_EQ(world->RestartInstanceEvent(&first, &slot), 0);
    // A reused slot starts with the prototype's event 0.
    world->ReleaseInstance(&first);
    world->CreateInstance(&third, &prototype);
    // The freed instance id 0 is reused for the next instance.
    EXPECT_EQ(third, 0);
    EXPECT_EQ(world->Instance(third)->SlotEvent(0), world->GetEventAt(&prototype, 0));

    // Shared: a play change through one instance shows in the other.
    world->SetInstanceEvent(&second, 0, "walk");
    world->SetInstanceEventPlay(&third, &slot, 1, 0);
    // Both instances' slots point at the same event object, so the play mode set through third
    // shows through second.
    EXPECT_EQ(world->Instance(second)->SlotEvent(0)->m_playMode, 1);
    // Unknown name empties the slot; a slot outside 0..19 is refused.
    EXPECT_EQ(world->SetInstanceEvent(&second, 0, "nothing"), 1);
    EXPECT_EQ(world->Instance(second)->SlotEvent(0), nullptr);
    EXPECT_EQ(world->SetInstanceEvent(&second, 20, "walk"), 0);

    // Removing the event clears the slots that held it.
    EXPECT_EQ(world->RemoveFirstEvent(&prototype), 1);
    // Removing the prototype's event empties every instance slot that pointed at it.
    EXPECT_EQ(world->Instance(third)->SlotEvent(0), nullptr);
}

TEST(UnitManager, RemovedLayerKeepsItsStoredId)
{
    UnitWorld world;
    int prototype = Create(world);
    int a = -1, b = -1;
    ASSERT_EQ(world->AddLayer(&prototype, &a, "a"), 1);
    ASSERT_EQ(world->AddLayer(&prototype, &b, "b"), 1);
    // A new layer starts invisible.
    EXPECT_EQ(world->GetLayerVisible(&prototype, &a), 0);
    EXPECT_EQ(world->RemoveLayer(&prototype, &a), 1);
    CUnit* unit = world->Prototype(&prototype);
    ASSERT_EQ(unit->m_layerCount, 1);
    // The layer that remains moves to index 0 but keeps its id of 1.
    EXPECT_EQ(unit->Layer(0)->m_id, 1);
    EXPECT_STREQ(unit->Layer(0)->m_name, "b");
    int layer = 0;
    // AddAnimationPath returns the new path's index, 0 and then 1.
    EXPECT_EQ(world->AddAnimationPath(&prototype, &layer, "p0"), 0);
    EXPECT_EQ(world->AddAnimationPath(&prototype, &layer, "p1"), 1);
    int path = 0;
    EXPECT_EQ(world->RemoveAnimationPath(&prototype, &layer, &path), 1);
    EXPECT_EQ(path, -1);
    // Removing path 0 sets the index to -1, and p1 moves down to index 0.
    EXPECT_STREQ(unit->Layer(0)->Path(0)->m_name, "p1");
}

} // namespace
