/*
 * Checks the key tables in Keys: the names of codes, how codes fall into groups, and the titles of
 * those groups. It also checks the geometry of the two KeyboardLayout cases, the left-hand and
 * right-hand key sets, and the raw values that KeyboardLayout and KeyboardMode read and write.
 * Caps are looked up by code with a linear search. One test reads the tables from two threads at
 * once to show that both get the same object.
 */
#include "keyboard/KeyboardLayout.h"
#include "keyboard/KeyboardMode.h"
#include "keyboard/Keys.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <map>

#include <set>
#include <thread>

namespace {

// Returns a pointer into `caps`, so it stays valid only while that vector lives, or nullptr when
// no cap has the code; most callers dereference it without a check.
const KeyCap* findCap(const std::vector<KeyCap>& caps, KeyCode code) {
  for (const KeyCap& c : caps)
    if (c.code == code) return &c;
  return nullptr;
}

TEST(KeysTest, NamesOfSpecialAndUnknownCodes) {
  const struct {
    KeyCode code;
    const char* name;
  } cases[] = {
      {49, "Space"},   {36, "Return"}, {76, "Enter"},    {71, "Clear"},
      {63, "fn"},      {50, "`"},      {10, "Key 10"},   {200, "Key 200"},
      {0, "A"},        {4, "H"},       {22, "6"},        {42, "\\"},
      {39, "'"},       {122, "F1"},    {111, "F12"},     {117, "Forward Delete"},
      {82, "Keypad 0"}, {60, "Right Shift"}, {116, "Page Up"}, {-1, "Key -1"},
  };
  // Codes with no entry fall back to "Key " plus the number, which covers negative codes and codes
  // past the table, such as -1, 10 and 200.
  for (const auto& c : cases)
    EXPECT_EQ(Keys::name(c.code), QString::fromUtf8(c.name)) << c.code;
}

TEST(KeysTest, NamesTableHolds102Entries) {
  // The full layout gives 101 distinct codes, all named, and fn (63) is named but not in that
  // layout. So the 102 entries are exactly the full layout's codes plus fn.
  EXPECT_EQ(Keys::names().size(), 102u);
  // Every drawn cap has a name.
  for (KeyboardLayout l : KeyboardLayout::allCases())
    for (const KeyCap& cap : l.caps())
      EXPECT_TRUE(Keys::names().contains(cap.code)) << cap.code;
}

// Codes outside every named range land in punctuation, including 10, 112 and 200. The cases 64 and
// 93 sit just outside the 65–92 numpad span checked below.
TEST(KeysTest, GroupClassification) {
  using G = Keys::Group;
  const struct {
    KeyCode code;
    G group;
  } cases[] = {
      {57, G::modifiers},  {76, G::numpad},     {71, G::numpad},
      {36, G::enter},      {48, G::enter},      {53, G::function},
      {117, G::delete_},   {51, G::delete_},    {114, G::navigation},
      {121, G::navigation}, {124, G::navigation}, {10, G::punctuation},
      {50, G::punctuation}, {64, G::punctuation}, {72, G::numpad},
      {65, G::numpad},     {92, G::numpad},     {93, G::punctuation},
      {0, G::letters},     {46, G::letters},    {22, G::numbers},
      {29, G::numbers},    {24, G::punctuation}, {27, G::punctuation},
      {49, G::space},      {54, G::modifiers},  {63, G::modifiers},
      {96, G::function},   {111, G::function},  {122, G::function},
      {112, G::punctuation}, {200, G::punctuation},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Keys::group(c.code), c.group) << c.code;
}

TEST(KeysTest, EveryUncaughtCodeFrom65To92IsNumpad) {
  // All 28 codes in 65..92 are numpad, whether or not the table names them.
  for (KeyCode c = 65; c <= 92; ++c)
    EXPECT_EQ(Keys::group(c), Keys::Group::numpad) << c;
}

TEST(KeysTest, GroupTitlesInOrder) {
  QStringList titles;
  // The order comes from kAllGroups, so reordering that array changes these titles.
  for (Keys::Group g : Keys::kAllGroups) titles << Keys::title(g);
  EXPECT_EQ(titles, QStringList({"Letters", "Space", "Punctuation", "Numbers",
                                 "Delete", "Return & Tab", "Modifiers",
                                 "Arrows & navigation", "Esc & F-keys",
                                 "Number pad"}));
}

TEST(KeysTest, LayoutsHoldEachCodeOnceAndFitTheirSize) {
  const struct {
    KeyboardLayout layout;
    size_t count;
    double width, height;
  } cases[] = {{KeyboardLayout::macbook, 77, 15, 5.65},
               {KeyboardLayout::full, 101, 23, 6.25}};
  // For each layout the caps' bounding box must equal the declared size exactly: the macbook
  // layout's rightmost edge is 15 and its lowest bottom is 5.65.
  for (const auto& c : cases) {
    const auto& caps = c.layout.caps();
    EXPECT_EQ(caps.size(), c.count);
    EXPECT_EQ(c.layout.width(), c.width);
    EXPECT_EQ(c.layout.height(), c.height);
    std::set<KeyCode> codes;
    // Both maxima start at 0, so a layout with no caps would yield 0 and fail against its nonzero
    // size.
    double maxRight = 0, maxBottom = 0;
    for (const KeyCap& cap : caps) {
      // set::insert returns false on a repeat, which flags a duplicate code.
      EXPECT_TRUE(codes.insert(cap.code).second) << "duplicate " << cap.code;
      maxRight = std::max(maxRight, cap.right());
      maxBottom = std::max(maxBottom, cap.bottom());
    }
    EXPECT_DOUBLE_EQ(maxRight, c.width);
    EXPECT_DOUBLE_EQ(maxBottom, c.height);
    // The space bar has no label but a name.
    ASSERT_NE(findCap(caps, 49), nullptr);
    EXPECT_TRUE(findCap(caps, 49)->label.isEmpty());
  }
}

TEST(KeysTest, MainRowsEndAt15) {
  // The argument is the top of the first row. With 0.65 the four rows of 14, 14, 13 and 12 caps
  // (53 in all) start at y = 0.65, 1.65, 2.65 and 3.65, one unit apart.
  const auto rows = Keys::mainRows(0.65);
  ASSERT_EQ(rows.size(), 14u + 14u + 13u + 12u);
  std::map<double, double> rowEnd;  // top → right edge of its last key
  // The map groups caps by their y; operator[] starts each new row at 0 before taking the max.
  for (const KeyCap& cap : rows) rowEnd[cap.y] = std::max(rowEnd[cap.y], cap.right());
  ASSERT_EQ(rowEnd.size(), 4u);
  double top = 0.65;
  for (const auto& [y, end] : rowEnd) {
    EXPECT_DOUBLE_EQ(y, top);
    EXPECT_DOUBLE_EQ(end, 15);
    top += 1;
  }
  // Widths of the odd keys place the next ones.
  EXPECT_DOUBLE_EQ(findCap(rows, 12)->x, 1.5);   // Q after Tab
  EXPECT_DOUBLE_EQ(findCap(rows, 0)->x, 1.75);   // A after Caps Lock
  EXPECT_DOUBLE_EQ(findCap(rows, 36)->x, 12.75); // Return
  EXPECT_DOUBLE_EQ(findCap(rows, 60)->x, 12.25); // right Shift
}

TEST(KeysTest, MacbookTopRowAndArrows) {
  const auto& caps = Keys::macbook();
  EXPECT_EQ(caps.front().code, 53);
  EXPECT_EQ(caps.front().label, "esc");
  // F1 at 1.5 and F2 at 2.625 give a pitch of 1.125. F12 is then at 1.5 + 11 × 1.125 = 13.875 and
  // ends at 15, so each F key is 1.125 wide and 0.65 tall, the same as the top offset passed to
  // mainRows.
  EXPECT_DOUBLE_EQ(findCap(caps, 122)->x, 1.5);    // F1
  EXPECT_DOUBLE_EQ(findCap(caps, 120)->x, 2.625);  // F2
  EXPECT_DOUBLE_EQ(findCap(caps, 111)->x, 13.875); // F12
  EXPECT_DOUBLE_EQ(findCap(caps, 111)->right(), 15);
  EXPECT_DOUBLE_EQ(findCap(caps, 111)->h, 0.65);
  // The arrow block fills the last row: up at y 4.65, and down ending at the layout's height of
  // 5.65.
  EXPECT_DOUBLE_EQ(findCap(caps, 126)->y, 4.65);
  EXPECT_DOUBLE_EQ(findCap(caps, 125)->bottom(), 5.65);
  EXPECT_DOUBLE_EQ(findCap(caps, 49)->x, 4.25);
  EXPECT_DOUBLE_EQ(findCap(caps, 61)->right(), 12);  // arrows start at 12
  EXPECT_EQ(findCap(caps, 62), nullptr);             // no right Control
  EXPECT_EQ(caps.back().code, 124);
}

// The full layout adds a navigation block and a number pad to the right of the main block, which
// ends at 15. The number pad starts at 21 and ends at 23, its 82 cap is 2 wide, and its 76 cap
// reaches the full height of 6.25.
TEST(KeysTest, FullLayoutBlocks) {
  const auto& caps = Keys::full();
  EXPECT_DOUBLE_EQ(findCap(caps, 118)->x, 5);     // F4
  EXPECT_DOUBLE_EQ(findCap(caps, 96)->x, 6.5);    // F5
  EXPECT_DOUBLE_EQ(findCap(caps, 111)->x, 14);    // F12
  EXPECT_DOUBLE_EQ(findCap(caps, 62)->right(), 15);
  EXPECT_DOUBLE_EQ(findCap(caps, 126)->x, 16.5);
  EXPECT_DOUBLE_EQ(findCap(caps, 124)->x, 17.5);
  EXPECT_DOUBLE_EQ(findCap(caps, 67)->right(), 23);
  EXPECT_DOUBLE_EQ(findCap(caps, 76)->bottom(), 6.25);
  EXPECT_DOUBLE_EQ(findCap(caps, 82)->w, 2);
  EXPECT_DOUBLE_EQ(findCap(caps, 65)->x, 21);
  EXPECT_EQ(findCap(caps, 63), nullptr);  // no fn
  EXPECT_EQ(findCap(caps, 116)->label, QString::fromUtf8("pg↑"));
}

TEST(KeysTest, HandSets) {
  // The left (29) and right (32) sets are disjoint, and codes such as the space bar and F1 are in
  // neither, so together they do not cover every key.
  EXPECT_EQ(Keys::letters().size(), 26u);
  EXPECT_EQ(Keys::left().size(), 29u);
  EXPECT_EQ(Keys::right().size(), 32u);
  for (KeyCode c : Keys::left()) EXPECT_FALSE(Keys::right().contains(c)) << c;
  for (KeyCode c : {53, 63}) EXPECT_TRUE(Keys::left().contains(c)) << c;
  for (KeyCode c : {51, 36}) EXPECT_TRUE(Keys::right().contains(c)) << c;
  for (KeyCode c : {49, 122, 123, 117, 82}) {
    EXPECT_FALSE(Keys::left().contains(c)) << c;
    EXPECT_FALSE(Keys::right().contains(c)) << c;
  }
  // Every letter code's name is exactly one character.
  for (KeyCode c : Keys::letters()) EXPECT_EQ(Keys::name(c).size(), 1) << c;
}

TEST(KeysTest, TablesAreBuiltOnceEvenWhenRacing) {
  const std::unordered_map<KeyCode, QString>* seen[2] = {};
  // Both threads race on first access; equal addresses show the table was built once and shared.
  std::thread a([&] { seen[0] = &Keys::names(); });
  std::thread b([&] { seen[1] = &Keys::names(); });
  a.join();
  b.join();
  EXPECT_EQ(seen[0], seen[1]);
  // macbook() returns the layout's own vector, not a copy.
  EXPECT_EQ(&Keys::macbook(), &KeyboardLayout(KeyboardLayout::macbook).caps());
}

TEST(KeysTest, LayoutAndModeRawValues) {
  // Matching is exact and case-sensitive: "Full", the empty string and an absent value all fall
  // back to macbook. KeyboardMode falls back to usage in the same way.
  EXPECT_EQ(KeyboardLayout::fromStored(std::nullopt), KeyboardLayout::macbook);
  EXPECT_EQ(KeyboardLayout::fromStored(QString("full")), KeyboardLayout::full);
  EXPECT_EQ(KeyboardLayout::fromStored(QString("Full")), KeyboardLayout::macbook);
  EXPECT_EQ(KeyboardLayout::fromStored(QString("")), KeyboardLayout::macbook);
  EXPECT_EQ(KeyboardLayout(KeyboardLayout::full).rawValue(), "full");
  EXPECT_EQ(KeyboardLayout(KeyboardLayout::macbook).title(), "MacBook");
  EXPECT_EQ(KeyboardLayout(KeyboardLayout::full).title(), "Full-size");
  EXPECT_EQ(KeyboardMode::fromStored(std::nullopt), KeyboardMode::usage);
  EXPECT_EQ(KeyboardMode::fromStored(QString("heatmap")), KeyboardMode::heatmap);
  EXPECT_EQ(KeyboardMode::fromStored(QString("heat")), KeyboardMode::usage);
  EXPECT_EQ(KeyboardMode(KeyboardMode::heatmap).rawValue(), "heatmap");
  EXPECT_EQ(KeyboardMode(KeyboardMode::usage).rawValue(), "usage");
}

}  // namespace
