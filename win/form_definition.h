#pragma once

// The window as the form definition describes it, at its design resolution. The data comes
// from app/unit1.ui through tools/generators/win_form_table.py, so both shells lay out the same
// window.

namespace mirnavo::win {

// The system colours the form names; the shell maps them to the system's current values.
enum class SystemColour { kButtonFace, kWindow, k3DLight, kWindowText };

enum class ControlKind { kLabel, kBevel, kEdit };

struct FormDefinition {
  const wchar_t* caption;
  int left;  // outer top-left corner on the screen
  int top;
  const wchar_t* font_face;
  int font_points;  // at pixels_per_inch
  int pixels_per_inch;
  int text_height;  // height of "0" in the form font at design time
  SystemColour colour;
  SystemColour font_colour;
};

struct ControlDefinition {
  ControlKind kind;
  const char* name;
  int id;  // the control ID of its window; a bevel has no window
  int left;
  int top;
  int width;
  int height;
  const wchar_t* caption;  // a label's caption, an edit's initial text
  int font_points;         // 0: the form's font
  SystemColour colour;
  bool read_only;
  bool tab_stop;
  int tab_order;  // -1: not in the tab order
  bool has_change_handler;
  const wchar_t* accessible_name;  // what screen readers read; "" where the form has none
  const wchar_t* accessible_description;
};

#include "form1_definition.inc"

}  // namespace mirnavo::win
