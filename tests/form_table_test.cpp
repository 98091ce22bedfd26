// The Windows shell's control table as generated from the Qt form definition: what the program
// and its outside tests rely on (control IDs, tab order, read-only fields, bound handlers).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "form_definition.h"

namespace mirnavo::win {
namespace {

const ControlDefinition& Control(std::string_view name) {
  const auto found = std::find_if(std::begin(kForm1Controls), std::end(kForm1Controls),
                                  [name](const ControlDefinition& c) { return c.name == name; });
  if (found == std::end(kForm1Controls)) throw std::out_of_range(std::string(name));
  return *found;
}

TEST(FormTableTest, WindowSettings) {
  EXPECT_EQ(std::wstring(kForm1Definition.caption), L"Mirnavo");
  EXPECT_EQ(kForm1Definition.left, 254);
  EXPECT_EQ(kForm1Definition.top, 156);
  EXPECT_EQ(std::wstring(kForm1Definition.font_face),
            L"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF");
  EXPECT_EQ(kForm1Definition.font_points, 9);
  EXPECT_EQ(kForm1Definition.pixels_per_inch, 96);
  EXPECT_EQ(kForm1Definition.text_height, 12);
  EXPECT_EQ(kForm1Definition.colour, SystemColour::kButtonFace);
}

TEST(FormTableTest, EveryControlIsNamedByKindAndNumberWithItsId) {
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
  std::sort(names.begin(), names.end());
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end())
      << "two fields share a name";
  EXPECT_EQ(std::wstring(Control("Edit1").accessible_name), L"ガソリン単価");
  EXPECT_EQ(std::wstring(Control("Label1").accessible_name), L"");
}

TEST(FormTableTest, TabOrderGoesRowByRow) {
  std::vector<std::string> order(10);
  for (const ControlDefinition& control : kForm1Controls)
    if (control.tab_order >= 0)
      order.at(static_cast<std::size_t>(control.tab_order)) = control.name;
  EXPECT_EQ(order, (std::vector<std::string>{"Edit1", "Edit2", "Edit4", "Edit3", "Edit5", "Edit6",
                                             "Edit7", "Edit8", "Edit9", "Edit10"}));
}

TEST(FormTableTest, GeometryFontsAndColoursAtDesignResolution) {
  const ControlDefinition& edit8 = Control("Edit8");
  EXPECT_EQ((std::vector<int>{edit8.left, edit8.top, edit8.width, edit8.height}),
            (std::vector<int>{280, 24, 65, 20}));
  EXPECT_EQ(edit8.colour, SystemColour::k3DLight);
  EXPECT_EQ(edit8.font_points, 0);
  // The difference is read-only but keeps the window colour, in its own 20-pixel font.
  EXPECT_EQ(Control("Edit10").colour, SystemColour::kWindow);
  EXPECT_EQ(Control("Edit10").font_points, 15);
  EXPECT_EQ(Control("Label7").font_points, 15);
  EXPECT_EQ(
      std::wstring(Control("Label6").caption),
      L"\u5168\u3066\u5C0F\u6570\u70B9\u7B2C\uFF12\u4F4D\u672A\u6E80\u56DB\u6368\u4E94\u5165");
  EXPECT_EQ(Control("Label3").colour, SystemColour::kButtonFace);
}

}  // namespace
}  // namespace mirnavo::win
