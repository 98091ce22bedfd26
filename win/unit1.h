#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

#include "edit_field.h"
#include "fonts.h"
#include "form_definition.h"
#include "handles.h"
#include "recalculate.h"
#include "result_announcement_win.h"
#include "window_procedure.h"

namespace mirnavo::win {

// The main window: five input fields, five read-only result fields, seven labels and a raised
// frame, laid out from the form definition. Every change to an input field's text runs the
// recalculation once; the window has no other behaviour of its own.
class TForm1 : public FieldTexts {
 public:
  using Recalculation = std::function<void(FieldTexts&)>;

  // Creates the window, owned by the application window, laid out for screen_dpi; a change
  // of an input field runs recalculation (tests count or replace it). Throws a failure when
  // the system refuses a window or a font.
  TForm1(HINSTANCE instance, HWND application_window, const FontFace& face, int screen_dpi,
         Recalculation recalculation = Recalculate);
  ~TForm1() override = default;
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  HWND Handle() const { return window_.get(); }

  std::string ReadText(Field field) const override;
  void WriteText(Field field, const std::string& text) override;

  void Edit1Change();
  void Edit2Change();
  void Edit4Change();
  void Edit3Change();
  void Edit5Change();

  // Gives the focus back to the control that had it, with its caret and selection.
  void RestoreFocus(HWND control);

 private:
  struct Placed {
    const ControlDefinition* definition;
    RECT bounds;
    HFONT font;
    HWND window;  // null for the bevel
  };
  // The fonts of one resolution: the form's, and each own size of a control by its points.
  struct Fonts {
    UniqueFont form;
    std::vector<std::pair<int, UniqueFont>> by_points;
  };
  // The whole window at one resolution, in the order of the form definition's controls.
  struct Layout {
    Fonts fonts;
    std::vector<std::pair<RECT, HFONT>> places;
    SIZE client{};
  };

  friend LRESULT CALLBACK InstanceWindowProc<TForm1>(HWND, UINT, WPARAM, LPARAM) noexcept;
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam);
  void OnCommand(WPARAM wparam, LPARAM lparam);
  void OnFieldChange(int control_id);
  void OnTimer(UINT_PTR id);
  LRESULT OnControlColour(HDC dc, HWND control);
  void OnPaint();
  void OnActivate(WPARAM wparam);
  void OnGetMinMaxInfo(MINMAXINFO& info) const;
  bool OnSysCommand(WPARAM wparam);

  void OnDpiChanged(int dpi, const RECT& suggested);

  Layout LayOut(int screen_dpi) const;
  void CreateControls(HINSTANCE instance);
  HWND FieldWindow(Field field) const;
  const Placed* FindPlaced(HWND control) const;
  void RunRecalculation();

  Recalculation recalculation_;
  FontFace face_;
  SIZE client_size_{};
  SIZE outer_size_{};
  Fonts fonts_;
  std::vector<Placed> controls_;
  FieldState field_state_;
  std::unique_ptr<ResultNotice> result_notice_;  // made once the fields are
  HWND last_focus_ = nullptr;
  bool changes_bound_ = false;  // no handler runs while the fields are being created
  bool writing_ = false;        // the window's own writes run no handler
  // Last, so that it goes first: the controls are gone before the fonts they are drawn in.
  InstanceWindow window_;
};

}  // namespace mirnavo::win
