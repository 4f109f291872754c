// Event descriptions in error reports.
#include <gtest/gtest.h>

#include <string>

#include "runtime/core/ErrorContext.h"
#include "runtime/core/EventNames.h"

namespace {

TEST(RunErrorEventNames, DescribeEventsByTypeAndSubtype) {
    struct Case {
        int32_t type, subtype;
        const char* text;
    } cases[] = {
        {0, 0, "Create Event"},
        {1, 0, "Destroy Event"},
        {2, 11, "Alarm Event for alarm 11"},
        {3, 2, " Step Event2"},
        {5, 65, "Keyboard Event for A-key Key"},
        {5, 48, "Keyboard Event for 0-key Key"},
        {9, 13, "Key Press Event for <Enter> Key"},
        {10, 115, "Key Release Event for F4 Key"},
        {6, 25, "Mouse Event for Joystick 1 Button 5"},
        {6, 43, "Mouse Event for Joystick 2 Button 8"},
        {6, 58, "Mouse Event for Glob Middle Released"},
        {6, 12, "Mouse Event for <unknown>"},
        {7, 4, "Other Event: Room Start"},
        {7, 25, "Other Event: User Defined 15"},
        {7, 57, "Other Event: Boundary View 7"},
        {7, 59, "Other Event: <unknown>"},
        {7, 62, "Async Event: HTTP"},
        {7, 64, "Async Event: <unknown>"},
        {7, 75, "Async Event: System Event"},
        {8, 64, "Draw Event"},
        {14, 0, "PreCreate Event"},
        {11, 0, "<Unknown Event>"},
        {-7, 0, "<Unknown Event>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "," + std::to_string(c.subtype));
        EXPECT_STREQ(Event_Describe(c.type, c.subtype), c.text);
    }
}

TEST(RunErrorEventNames, KeyNames) {
    struct Case {
        int32_t key;
        const char* name;
    } cases[] = {
        {0, "<no key>"}, {1, "<any key>"}, {27, "<Escape>"}, {46, "<Delete>"}, {57, "9-key"},
        {90, "Z-key"},   {96, "Keypad-0"}, {100, "Keypad-4"}, {108, "<unknown>"}, {111, "Keypad /"},
        {112, "F1"},     {123, "F12"},     {124, "<unknown>"}, {-1, "<unknown>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_STREQ(Key_GetName(c.key), c.name);
    }
}

const char* NameOfObject(int32_t index) { return index == 7 ? "o_wall" : nullptr; }

TEST(RunErrorEventNames, CollisionNamesTheOtherObject) {
    ErrorContext saved = g_ErrorContext;
    EXPECT_STREQ(Event_Describe(4, 7), "Collision Event with <undefined>");
    g_ErrorContext.objectName = NameOfObject;
    EXPECT_STREQ(Event_Describe(4, 7), "Collision Event with o_wall");
    EXPECT_STREQ(Event_Describe(4, 8), "Collision Event with <undefined>");
    g_ErrorContext = saved;
}

}  // namespace
