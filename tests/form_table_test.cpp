// The Windows shell's control table as generated from the Qt form definition: what the program
// and its outside tests rely on (control IDs, tab order, read-only fields, bound handlers).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "form_definition.h"
#include "ui_file.h"

namespace mirnavo::win {
namespace {

// Checks the generated control table against two sources: the form definition, read afresh from
// its file by ReadUiWidgets, and values written out here, such as IDs, tab order and colours.
// Tests look controls up by name through a linear search, so the table's own order doesn't matter
// to them, and a missing name throws std::out_of_range, which GoogleTest reports as a failure of
// that test. Before comparison, the form's UTF-8 texts are widened to the table's wchar_t form,
// and the table's null texts become empty strings. The tests share only constant tables, so they
// can run in any order.
const ControlDefinition& Control(std::string_view name) {
  const auto found = std::find_if(std::begin(kForm1Controls), std::end(kForm1Controls),
                                  [name](const ControlDefinition& c) { return c.name == name; });
  if (found == std::end(kForm1Controls)) throw std::out_of_range(std::string(name));
  return *found;
}

// UTF-8 as the table's wide texts: UTF-16 on Windows, UTF-32 elsewhere.
std::wstring Wide(const std::string& utf8) {
  std::wstring wide;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    // The lead byte alone gives the sequence length, so the input must be well-formed UTF-8.
    const std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    // The shifted mask strips the length marker from the lead byte: 0x1F, 0x0F or 0x07 for two,
    // three or four bytes. E3 81 82 starts as 3, becomes 0xC1 and ends as 0x3042.
    char32_t code = length == 1 ? byte : byte & (0x7Fu >> length);
    for (std::size_t k = 1; k < length; ++k)
      code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
    i += length;
    // Code points above 0xFFFF need a surrogate pair where wchar_t has 16 bits: 0x1F600 leaves
    // 0xF600 after the subtraction and gives D83D DE00.
    if (sizeof(wchar_t) == 2 && code > 0xFFFF) {
      wide += static_cast<wchar_t>(0xD800 + ((code - 0x10000) >> 10));
      wide += static_cast<wchar_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      wide += static_cast<wchar_t>(code);
    }
  }
  return wide;
}

// Constructing a std::wstring from a null pointer is undefined, so null is turned into an empty
// text first.
std::wstring Text(const wchar_t* text) { return text == nullptr ? std::wstring() : text; }

// Every control carries its widget's place, text, font size and the texts screen readers read,
// as the form definition has them.
TEST(FormTableTest, EveryControlIsTheFormsWidget) {
  const std::vector<testing::UiWidget> widgets = testing::ReadUiWidgets(MIRNAVO_UNIT1_UI);
  // Has to be an assertion that stops the test: it also guarantees a first widget, the form
  // itself, for the front() calls below.
  ASSERT_EQ(widgets.size(), std::size(kForm1Controls) + 1) << "the form and its controls";
  EXPECT_EQ(kForm1Definition.left, widgets.front().design_x);
  EXPECT_EQ(kForm1Definition.top, widgets.front().design_y);
  for (auto widget = widgets.begin() + 1; widget != widgets.end(); ++widget) {
    const ControlDefinition& control = Control(widget->name);
    EXPECT_EQ((std::vector<int>{control.left, control.top, control.width, control.height}),
              (std::vector<int>{widget->x, widget->y, widget->width, widget->height}))
        << widget->name;
    EXPECT_EQ(Text(control.caption), Wide(widget->text)) << widget->name;
    // 0 where the widget has the form's font.
    EXPECT_EQ(control.font_points, widget->font_points) << widget->name;
    EXPECT_EQ(Text(control.accessible_name), Wide(widget->accessible_name)) << widget->name;
    EXPECT_EQ(Text(control.accessible_description), Wide(widget->accessible_description))
        << widget->name;
  }
}

TEST(FormTableTest, WindowSettings) {
  const testing::UiWidget form = testing::ReadUiWidgets(MIRNAVO_UNIT1_UI).front();
  EXPECT_EQ(Text(kForm1Definition.caption), Wide(form.title));
  EXPECT_EQ(Text(kForm1Definition.font_face), Wide(form.font_family));
  EXPECT_EQ(kForm1Definition.font_points, form.font_points);
  EXPECT_EQ(kForm1Definition.pixels_per_inch, form.pixels_per_inch);
  EXPECT_EQ(kForm1Definition.text_height, form.text_height);
  EXPECT_EQ(kForm1Definition.colour, SystemColour::kButtonFace);
}

TEST(FormTableTest, EveryControlIsNamedByKindAndNumberWithItsId) {
  // Ten edits, seven labels and one bevel: since each is then found by its own name, the table has
  // no room for an unexpected control.
  ASSERT_EQ(std::size(kForm1Controls), 18u);
  for (int n = 1; n <= 10; ++n) {
    const ControlDefinition& edit = Control("Edit" + std::to_string(n));
    EXPECT_EQ(edit.kind, ControlKind::kEdit);
    EXPECT_EQ(edit.id, 1000 + n);
    EXPECT_EQ(std::wstring(edit.caption), L"0");
    // Edit1..Edit5 are the inputs, each bound to its change handler.
    EXPECT_EQ(edit.read_only, n > 5) << edit.name;
    EXPECT_EQ(edit.tab_stop, n <= 5) << edit.name;
    EXPECT_EQ(edit.has_change_handler, n <= 5) << edit.name;
  }
  for (int n = 1; n <= 7; ++n) {
    const ControlDefinition& label = Control("Label" + std::to_string(n));
    EXPECT_EQ(label.kind, ControlKind::kLabel);
    EXPECT_EQ(label.id, 2000 + n);
    // Negative means outside the tab order; TabOrderGoesRowByRow skips such controls.
    EXPECT_EQ(label.tab_order, -1);
  }
  EXPECT_EQ(Control("Bevel1").kind, ControlKind::kBevel);
}

TEST(FormTableTest, EveryFieldHasItsOwnNameAndADescriptionForScreenReaders) {
  std::vector<std::wstring> names;
  for (int n = 1; n <= 10; ++n) {
    const ControlDefinition& edit = Control("Edit" + std::to_string(n));
    EXPECT_NE(std::wstring(edit.accessible_name), L"") << edit.name;
    EXPECT_NE(std::wstring(edit.accessible_description), L"") << edit.name;
    names.emplace_back(edit.accessible_name);
  }
  // adjacent_find sees only neighbours, so equal names must first be sorted together.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end())
      << "two fields share a name";
  EXPECT_EQ(std::wstring(Control("Label1").accessible_name), L"");
}

TEST(FormTableTest, TabOrderGoesRowByRow) {
  // A position nobody takes stays an empty string and fails the comparison; one of 10 or more
  // makes at() throw.
  std::vector<std::string> order(10);
  for (const ControlDefinition& control : kForm1Controls)
    if (control.tab_order >= 0)
      order.at(static_cast<std::size_t>(control.tab_order)) = control.name;
  // Edit4 comes before Edit3. Edit6 to Edit10 hold positions too, although their tab_stop is
  // false.
  EXPECT_EQ(order, (std::vector<std::string>{"Edit1", "Edit2", "Edit4", "Edit3", "Edit5", "Edit6",
                                             "Edit7", "Edit8", "Edit9", "Edit10"}));
}

TEST(FormTableTest, ColoursOfFieldsAndLabels) {
  const ControlDefinition& edit8 = Control("Edit8");
  EXPECT_EQ(edit8.colour, SystemColour::k3DLight);
  // The difference is read-only but keeps the window colour.
  EXPECT_EQ(Control("Edit10").colour, SystemColour::kWindow);
  EXPECT_EQ(Control("Label3").colour, SystemColour::kButtonFace);
}

}  // namespace
}  // namespace mirnavo::win
