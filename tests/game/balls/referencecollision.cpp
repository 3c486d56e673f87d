/*
 * Reference collision pass built from heap-allocated nodes. CollisionPass puts an opening and a
 * closing boundary for each ball into a BoundaryList that stays sorted on every insertion, then
 * walks it while counting open boxes. Each group of overlapping balls that closes goes to a
 * recursive pass on another axis or to TestAllPairs. InsertSorted reports the same list's order,
 * ties included, so the tests can hold a faster sort against it.
 */
#include "referencecollision.h"

#include <cmath>
#include <memory>

namespace reference
{
namespace
{
// CollisionPass stores one of these two types on each node; its walk treats any node that is not
// an opening as a closing.
constexpr int kOpening = 30;
constexpr int kClosing = 31;

struct Node
{
    Node* previous = nullptr;
    Node* next = nullptr;
    int key = 9999;
    int type = 0;
    CBall_Object* ball = nullptr;
    // The node's position in the input order, set only by InsertSorted so that the tests can check
    // the order of ties.
    int insertion = 0;
};

// Owns every node passed to Insert and deletes them from the head when destroyed.
class BoundaryList
{
public:
    ~BoundaryList()
    {
        while (m_head != nullptr)
        {
            Node* next = m_head->next;
            delete m_head;
            m_head = next;
        }
    }

    // Before the first node whose key is greater than or equal to the new one.
    void Insert(std::unique_ptr<Node> owned)
    {
        Node* node = owned.release();
        ++m_count;
        // The walk stops at the first key greater than or equal to the new one, so a new key goes
        // ahead of equal keys already present: inserting 3 and then another 3 leaves the second
        // one first. Each insert walks from the head, so n inserts take quadratic time.
        Node* at = m_head;
        while (at != nullptr && at->key < node->key)
            at = at->next;
        // Either every key is smaller or the list is empty, so the node is appended at the tail.
        if (at == nullptr)
        {
            node->previous = m_tail;
            if (m_tail != nullptr)
                m_tail->next = node;
            else
                m_head = node;
            m_tail = node;
            return;
        }
        node->next = at;
        node->previous = at->previous;
        // Inserting before the head makes the new node the head.
        if (at->previous != nullptr)
            at->previous->next = node;
        else
            m_head = node;
        at->previous = node;
    }

    Node* Head() const { return m_head; }
    Node* Tail() const { return m_tail; }

private:
    int m_count = 0;
    Node* m_head = nullptr;
    Node* m_tail = nullptr;
};
} // namespace

// Tests every ordered pair (a, b). A hit flags both balls and links them; a miss clears both, so a
// ball ends as the last pair that touched it decided. A flagged ball is skipped as b, so only its
// own row can clear it. With balls 3 and 4 of ten close together, row 3's later misses clear ball
// 3, row 4 flags both again, and row 4's later misses clear ball 4, which leaves only ball 3
// flagged.
void TestAllPairs(const std::vector<CBall_Object*>& list)
{
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i)
    {
        CBall_Object* a = list[i];
        if (a == nullptr) // the game's list never holds one; the rules would crash
            continue;
        for (std::size_t j = 0; j < n; ++j)
        {
            CBall_Object* b = list[j];
            if (b == nullptr || b == a || b->m_bCollided)
                continue;
            a->UpdateWorldBox();
            b->UpdateWorldBox();
            const float dx = b->m_fX - a->m_fX;
            const float dy = b->m_fY - a->m_fY;
            const float distance = std::sqrt(dx * dx + dy * dy);
            // The hit distance is 11, so two balls exactly 11 apart miss.
            if (distance < 11.0)
            {
                a->m_bCollided = true;
                b->m_bCollided = true;
                a->m_pPartner = b;
                b->m_pPartner = a;
            }
            else
            {
                a->m_bCollided = false;
                b->m_bCollided = false;
                a->m_pPartner = nullptr;
                b->m_pPartner = nullptr;
            }
        }
    }
}

// Fewer than ten balls, axis 4 or bruteForce go straight to the pair test. Otherwise axis 2 sorts
// on world box entries 0 and 1, and any other axis sorts on entries 2 and 3.
void CollisionPass(const std::vector<CBall_Object*>& list, int axis, int nextAxis, bool bruteForce)
{
    if (list.size() < 10 || axis == 4 || bruteForce)
    {
        TestAllPairs(list);
        return;
    }
    const int low = axis == 2 ? 0 : 2;
    BoundaryList boundaries;
    for (CBall_Object* ball : list)
    {
        if (ball == nullptr)
            continue;
        ball->UpdateWorldBox();
        auto opening = std::make_unique<Node>();
        // The cast truncates toward zero, so box edges at -0.5 and 0.5 both get key 0.
        opening->key = static_cast<int>(ball->m_afWorldBox[low]);
        opening->type = kOpening;
        opening->ball = ball;
        boundaries.Insert(std::move(opening));
        auto closing = std::make_unique<Node>();
        closing->key = static_cast<int>(ball->m_afWorldBox[low + 1]);
        closing->type = kClosing;
        closing->ball = ball;
        boundaries.Insert(std::move(closing));
    }

    // depth counts the boxes open at the current node. When it falls back to 0, cluster holds
    // exactly the balls opened since the last such point.
    int depth = 0;
    std::vector<CBall_Object*> cluster;
    bool split = false;
    int subAxis = nextAxis;
    for (Node* node = boundaries.Head(); node != nullptr; node = node->next)
    {
        if (node->type == kOpening)
        {
            ++depth;
            cluster.push_back(node->ball);
        }
        else
        {
            --depth;
            if (depth == 0)
            {
                // The first cluster to close decides the axis. If its closing ball is the ball of
                // the list's last node, everything formed one cluster and subAxis stays nextAxis.
                // Otherwise split latches, and this cluster and every later one go to the other
                // axis (2 becomes 3, anything else becomes 2).
                if (node->ball != boundaries.Tail()->ball || split)
                {
                    split = true;
                    subAxis = axis == 2 ? 3 : 2;
                }
                // The call passes nextAxis 4, so a sub-pass that finds no split hands its single
                // cluster to the pair test, while one that splits again recurses on the axis it
                // did not use.
                CollisionPass(cluster, subAxis, 4, false);
                cluster.clear();
            }
        }
    }
}

// Runs the keys through the same quadratic insertion and lists each with its input index. For keys
// {5, 3, 5} the result is (3,1), (5,2), (5,0).
std::vector<Boundary> InsertSorted(const std::vector<int>& keys)
{
    BoundaryList list;
    for (std::size_t i = 0; i < keys.size(); ++i)
    {
        auto node = std::make_unique<Node>();
        node->key = keys[i];
        node->insertion = static_cast<int>(i);
        list.Insert(std::move(node));
    }
    std::vector<Boundary> sorted;
    for (Node* node = list.Head(); node != nullptr; node = node->next)
        sorted.push_back({node->key, node->insertion});
    return sorted;
}

} // namespace reference
