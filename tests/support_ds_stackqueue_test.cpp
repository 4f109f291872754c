// Stacks, queues (with their compaction) and priority queues (with their tie order).
#include "tests/support/DsTestKit.h"

namespace {

class DsSmallTest : public DsTest {};

TEST_F(DsSmallTest, StackIsLastInFirstOut) {
    DsVal s = Call("ds_stack_create");
    Call("ds_stack_push", {s, 1, 2, 3});
    EXPECT_EQ(Call("ds_stack_pop", {s}).real(), 3);
    EXPECT_EQ(Call("ds_stack_top", {s}).real(), 2);
    EXPECT_EQ(Call("ds_stack_size", {s}).real(), 2);
    EXPECT_EQ(Call("ds_stack_empty", {s}).real(), 0);
    Call("ds_stack_pop", {s});
    Call("ds_stack_pop", {s});
    EXPECT_EQ(Call("ds_stack_pop", {s}).kind(), (uint32_t)VALUE_UNDEFINED);
    EXPECT_EQ(Call("ds_stack_top", {s}).kind(), (uint32_t)VALUE_UNDEFINED);
    EXPECT_TRUE(Errors().empty());

    Call("ds_stack_push", {s});
    EXPECT_EQ(LastError(), kNoIndex);
    Errors().clear();
    Call("ds_stack_destroy", {s});
    Call("ds_stack_destroy", {s});
    EXPECT_EQ(LastError(), kNoIndex) << "destroying an emptied stack slot is an error";
}

TEST_F(DsSmallTest, PoppedStringsLeaveNothingBehind) {
    int64_t before = SharedString_LiveCount();
    DsVal s = Call("ds_stack_create");
    Call("ds_stack_push", {s, "a", "b"});
    { DsVal b = Call("ds_stack_pop", {s}); }
    DsVal copy = Call("ds_stack_create");
    Call("ds_stack_copy", {copy, s});
    EXPECT_EQ(Call("ds_stack_top", {copy}).str(), "a");
    Call("ds_stack_destroy", {s});
    Call("ds_stack_destroy", {copy});
    EXPECT_EQ(SharedString_LiveCount(), before);
}

TEST_F(DsSmallTest, QueueIsFirstInFirstOut) {
    DsVal q = Call("ds_queue_create");
    Call("ds_queue_enqueue", {q, 1, 2, 3});
    EXPECT_EQ(Call("ds_queue_dequeue", {q}).real(), 1);
    EXPECT_EQ(Call("ds_queue_head", {q}).real(), 2);
    EXPECT_EQ(Call("ds_queue_tail", {q}).real(), 3);
    EXPECT_EQ(Call("ds_queue_size", {q}).real(), 2);
    Call("ds_queue_enqueue", {q});
    EXPECT_EQ(Call("ds_queue_size", {q}).real(), 2);
    EXPECT_TRUE(Errors().empty());
    Call("ds_queue_clear", {q});
    EXPECT_EQ(Call("ds_queue_empty", {q}).real(), 1);
    EXPECT_EQ(Call("ds_queue_dequeue", {q}).kind(), (uint32_t)VALUE_UNDEFINED);
}

TEST_F(DsSmallTest, QueueCompactsOnceMoreThanSixteenAndHalfTheTailAreTaken) {
    struct Case {
        int enqueued, dequeued;
        int head, tail;
    } cases[] = {{20, 16, 16, 20}, {20, 17, 0, 3}, {40, 17, 17, 40}, {40, 21, 0, 19}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.enqueued) + " then " + std::to_string(c.dequeued));
        DsVal q = Call("ds_queue_create");
        for (int i = 1; i <= c.enqueued; ++i) Call("ds_queue_enqueue", {q, i});
        for (int i = 1; i <= c.dequeued; ++i) EXPECT_EQ(Call("ds_queue_dequeue", {q}).real(), i);
        CDS_Queue* queue = DsQueue_Lookup((int32_t)q.real());
        EXPECT_EQ(queue->head, c.head);
        EXPECT_EQ(queue->tail, c.tail);
        EXPECT_EQ(Call("ds_queue_head", {q}).real(), c.dequeued + 1);
        EXPECT_EQ(Call("ds_queue_tail", {q}).real(), c.enqueued);
        for (int32_t i = c.tail; i < queue->capacity; ++i)
            EXPECT_EQ(queue->items[i].kind, (uint32_t)VALUE_REAL) << "vacated cells hold 0";
        Call("ds_queue_destroy", {q});
    }
}

TEST_F(DsSmallTest, PriorityTakesFirstOfEqualsUntilARemovalReordersThem) {
    DsVal q = Call("ds_priority_create");
    const char* values[] = {"a", "b", "c", "d"};
    int priorities[] = {5, 2, 2, 7};
    for (int i = 0; i < 4; ++i) Call("ds_priority_add", {q, values[i], priorities[i]});
    EXPECT_EQ(Call("ds_priority_find_min", {q}).str(), "b");
    EXPECT_EQ(Call("ds_priority_find_max", {q}).str(), "d");
    EXPECT_EQ(Call("ds_priority_delete_max", {q}).str(), "d");
    EXPECT_EQ(Call("ds_priority_size", {q}).real(), 3);

    DsVal ties = Call("ds_priority_create");
    for (const char* v : {"A", "B", "C"}) Call("ds_priority_add", {ties, v, 1});
    std::string order;
    for (int i = 0; i < 3; ++i) order += Call("ds_priority_delete_min", {ties}).str();
    EXPECT_EQ(order, "ACB");

    DsVal none = Call("ds_priority_delete_min", {ties});
    EXPECT_EQ(none.kind(), (uint32_t)VALUE_REAL);
    EXPECT_EQ(none.real(), 0);
    EXPECT_EQ(Call("ds_priority_delete_max", {ties}).real(), 0);
    EXPECT_EQ(Call("ds_priority_find_min", {ties}).kind(), (uint32_t)VALUE_UNDEFINED);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(DsSmallTest, PriorityValueOperationsTouchTheFirstMatchOnly) {
    DsVal q = Call("ds_priority_create");
    Call("ds_priority_add", {q, "x", 1});
    Call("ds_priority_add", {q, "x", 2});
    Call("ds_priority_add", {q, "y", 3});
    Call("ds_priority_change_priority", {q, "x", 9});
    CDS_Priority* p = DsPriority_Lookup((int32_t)q.real());
    EXPECT_EQ(p->priorities[0].real, 9);
    EXPECT_EQ(p->priorities[1].real, 2);
    EXPECT_EQ(Call("ds_priority_find_priority", {q, "x"}).real(), 9);
    EXPECT_EQ(Call("ds_priority_find_priority", {q, "zz"}).kind(), (uint32_t)VALUE_UNDEFINED);
    Call("ds_priority_delete_value", {q, "x"});
    EXPECT_EQ(Call("ds_priority_size", {q}).real(), 2);
    EXPECT_EQ(RValue_Text(&p->items[0]), std::string("y")) << "the last entry fills the hole";
    Call("ds_priority_change_priority", {q, "zz", 1});
    Call("ds_priority_delete_value", {q, "zz"});
    EXPECT_EQ(Call("ds_priority_size", {q}).real(), 2);
}

TEST_F(DsSmallTest, CopiesOfEveryKindAreIndependent) {
    DsVal s = Call("ds_stack_create"), s2 = Call("ds_stack_create");
    Call("ds_stack_push", {s, 1, 2});
    Call("ds_stack_copy", {s2, s});
    Call("ds_stack_pop", {s});
    EXPECT_EQ(Call("ds_stack_size", {s2}).real(), 2);

    DsVal q = Call("ds_queue_create"), q2 = Call("ds_queue_create");
    Call("ds_queue_enqueue", {q, 1, 2, 3});
    Call("ds_queue_dequeue", {q});
    Call("ds_queue_copy", {q2, q});
    Call("ds_queue_copy", {q, q});
    EXPECT_EQ(Call("ds_queue_head", {q2}).real(), 2);
    EXPECT_EQ(Call("ds_queue_size", {q}).real(), 2);

    DsVal p = Call("ds_priority_create"), p2 = Call("ds_priority_create");
    Call("ds_priority_add", {p, "v", 1});
    Call("ds_priority_copy", {p2, p});
    Call("ds_priority_clear", {p});
    EXPECT_EQ(Call("ds_priority_find_max", {p2}).str(), "v");
    Call("ds_priority_copy", {p2, 99});
    EXPECT_EQ(LastError(), kNoIndex);
}

}  // namespace
