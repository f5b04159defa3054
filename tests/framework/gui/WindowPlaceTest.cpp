/*
 * Checks that a window's Left and Top, set to values across the whole 32-bit range before or after
 * it shows, read back exactly as set while the window stays put. Meanwhile the place handed to the
 * window system is held to -16383..16383, and the window's edges stay inside signed 16 bits. Each
 * parameter row gives the left and top to set and the top-left the widget's geometry must hold
 * right after setting. Once the widget itself is moved, Left and Top follow its geometry instead
 * of the values last set.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

#include "RecordingWindow.h"
#include "support/GuiRuntimeTest.h"
#include "support/WidgetLookup.h"

namespace {

// The ends of the int range, used by the LargestInt, SmallestInt and Mixed rows.
constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kLeast = std::numeric_limits<std::int32_t>::min();

// One case: the left and top handed to the window, and the top-left its widget's geometry must
// show right after they are set. In every row `given` is each value held to -16383..16383, e.g.
// 40000 gives 16383 and the smallest int gives -16383.
struct PlaceRow {
    const char* name;
    std::int32_t left;
    std::int32_t top;
    QPoint given;  // where the window system is asked to put the window
};

// Lets gtest show a row by its name in messages instead of printing its bytes.
void PrintTo(const PlaceRow& row, std::ostream* os) { *os << row.name; }

// X11 keeps a window's place in signed 16 bits; its right and bottom edges must fit as well.
void ExpectWithinTheWindowSystemsRange(const QWidget& top) {
    // The right edge is left plus width, so a window held at 16383 passes only while it is at most
    // 16384 pixels wide (16383 + 16384 = 32767).
    const QRect at = top.geometry();
    EXPECT_GE(at.left(), -32768);
    EXPECT_GE(at.top(), -32768);
    EXPECT_LE(at.left() + at.width(), 32767);
    EXPECT_LE(at.top() + at.height(), 32767);
}

// Lets the window system's report of the window's place come back, as it does once shown.
void LetTheWindowSystemAnswer(QWidget& top) {
    WaitUntilExposed(top);
    // The predicate is never true, so events keep running up to the 50 limit instead of stopping
    // early, and reports the window system sends after exposure are handled.
    RunEventsUntil([] { return false; }, 50);
}

class WindowPlaceTest : public GuiRuntimeTest, public ::testing::WithParamInterface<PlaceRow> {
  protected:
    // Left and Top must give the exact values set, not the held geometry: the JustBeyondThat row
    // sets 16384 and must read 16384 although the widget sits at 16383.
    void ExpectSetValuesReadBack(const fw::Window& window) {
        EXPECT_EQ(window.Left(), GetParam().left);
        EXPECT_EQ(window.Top(), GetParam().top);
    }
};

// Sets the place inside onOpen, before the window shows, and records the geometry right there;
// after the window system answers, the set values must still read back.
TEST_P(WindowPlaceTest, SetBeforeItShowsReadsBackExactlyWhileNotMoved) {
    QPoint given;
    auto window = BuildRecordingWindow([&given](RecordingWindow& w) {
        // `given` is captured by reference and checked right after BuildRecordingWindow returns,
        // so the check relies on onOpen having run by then.
        w.onOpen = [&given](RecordingWindow& self) {
            self.SetLeft(GetParam().left);
            self.SetTop(GetParam().top);
            given = self.Widget()->geometry().topLeft();
        };
    });
    EXPECT_EQ(given, GetParam().given);
    QWidget& top = *window->Widget();
    LetTheWindowSystemAnswer(top);
    ExpectSetValuesReadBack(*window);
    ExpectWithinTheWindowSystemsRange(top);
}

// Sets the place after the window is exposed; the geometry must move to the held point at once,
// and the exact values must survive a further round of window-system events.
TEST_P(WindowPlaceTest, SetWhileShownReadsBackExactlyWhileNotMoved) {
    auto window = BuildRecordingWindow();
    QWidget& top = *window->Widget();
    LetTheWindowSystemAnswer(top);
    window->SetLeft(GetParam().left);
    window->SetTop(GetParam().top);
    EXPECT_EQ(top.geometry().topLeft(), GetParam().given);
    ExpectSetValuesReadBack(*window);
    LetTheWindowSystemAnswer(top);
    ExpectSetValuesReadBack(*window);
    ExpectWithinTheWindowSystemsRange(top);
    // Setting what it reads changes nothing.
    window->SetLeft(window->Left());
    window->SetTop(window->Top());
    ExpectSetValuesReadBack(*window);
}

// Moving the widget through Qt directly makes Left and Top report its geometry rather than the
// values last set.
TEST_P(WindowPlaceTest, OnceMovedItReadsWhereItWasMovedTo) {
    auto window = BuildRecordingWindow();
    QWidget& top = *window->Widget();
    window->SetLeft(GetParam().left);
    window->SetTop(GetParam().top);
    LetTheWindowSystemAnswer(top);
    const QPoint before = top.geometry().topLeft();
    // 150,95 differs from every row's held point, so a move that really happens always changes the
    // geometry; the ASSERT_NE gives a refused move its own message.
    top.move(150, 95);
    LetTheWindowSystemAnswer(top);
    const QPoint at = top.geometry().topLeft();
    ASSERT_NE(at, before) << "the window did not move";
    EXPECT_EQ(QPoint(window->Left(), window->Top()), at);
}

// Rows are named by their `name` field through the last lambda, so a failure names the row, e.g.
// LargestInt.
INSTANTIATE_TEST_SUITE_P(
    Places, WindowPlaceTest,
    ::testing::Values(PlaceRow{"OnTheScreen", 120, 85, {120, 85}}, PlaceRow{"Origin", 0, 0, {0, 0}},
                      PlaceRow{"AboveAndLeftOfTheScreen", -30, -5, {-30, -5}},
                      PlaceRow{"FarthestShownAsItIs", 16383, -16383, {16383, -16383}},
                      PlaceRow{"JustBeyondThat", 16384, -16384, {16383, -16383}},
                      PlaceRow{"Beyond16Bits", 40000, 40000, {16383, 16383}},
                      PlaceRow{"ExactlySixteenBits", 65536, 65536, {16383, 16383}},
                      PlaceRow{"Around16BitLimits", 32767, -32768, {16383, -16383}},
                      PlaceRow{"NearTheLargestInt", 2147483600, 2147483600, {16383, 16383}},
                      PlaceRow{"LargestInt", kMost, kMost, {16383, 16383}},
                      PlaceRow{"SmallestInt", kLeast, kLeast, {-16383, -16383}},
                      PlaceRow{"Mixed", kMost, kLeast, {16383, -16383}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
