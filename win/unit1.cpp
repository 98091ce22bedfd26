#include "unit1.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <utility>

#include "accessible_field.h"
#include "dpi.h"
#include "exceptions.h"
#include "failure_report.h"
#include "layout.h"
#include "scaling.h"
#include "utf.h"

namespace mirnavo::win {
namespace {

constexpr wchar_t kClassName[] = L"TForm1";

int SystemColourIndex(SystemColour colour) {
  switch (colour) {
    case SystemColour::kButtonFace:
      return COLOR_BTNFACE;
    case SystemColour::kWindow:
      return COLOR_WINDOW;
    case SystemColour::k3DLight:
      return COLOR_3DLIGHT;
    case SystemColour::kWindowText:
      return COLOR_WINDOWTEXT;
  }
  return COLOR_BTNFACE;
}

// The change handlers, bound by the field's name as the form definition names its handler.
struct ChangeBinding {
  std::string_view field;
  void (TForm1::*handler)();
};
constexpr ChangeBinding kChangeBindings[] = {
    {"Edit1", &TForm1::Edit1Change}, {"Edit2", &TForm1::Edit2Change},
    {"Edit3", &TForm1::Edit3Change}, {"Edit4", &TForm1::Edit4Change},
    {"Edit5", &TForm1::Edit5Change},
};

// Sets a flag for one scope, however the scope is left.
class ScopedFlag {
 public:
  explicit ScopedFlag(bool& flag) : flag_(flag), previous_(flag) { flag_ = true; }
  ~ScopedFlag() { flag_ = previous_; }
  ScopedFlag(const ScopedFlag&) = delete;
  ScopedFlag& operator=(const ScopedFlag&) = delete;

 private:
  bool& flag_;
  bool previous_;
};

int FieldId(Field field) { return 1001 + static_cast<int>(field); }

void RegisterWindowClass(HINSTANCE instance, WNDPROC window_procedure) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.style = CS_HREDRAW | CS_VREDRAW;
  window_class.lpfnWndProc = window_procedure;
  window_class.hInstance = instance;
  window_class.hIcon = LoadIconW(instance, L"MAINICON");
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = kClassName;
  RegisterClassExW(&window_class);  // fails harmlessly when already registered
}

// A fixed border: the size follows from the controls, and window managers that resize
// maximised windows (as under Wine) would otherwise stretch the frame around it.
constexpr DWORD kWindowStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

}  // namespace

TForm1::TForm1(HINSTANCE instance, HWND application_window, const FontFace& face, int screen_dpi,
               Recalculation recalculation)
    : recalculation_(std::move(recalculation)), face_(face) {
  Layout layout = LayOut(screen_dpi);
  for (std::size_t i = 0; i < std::size(kForm1Controls); ++i)
    controls_.push_back(
        {&kForm1Controls[i], layout.places[i].first, layout.places[i].second, nullptr});
  fonts_ = std::move(layout.fonts);
  client_size_ = layout.client;
  RegisterWindowClass(instance, InstanceWindowProc<TForm1>);
  outer_size_ = OuterSize(nullptr, kWindowStyle, client_size_);
  // The window procedure takes ownership of the window at WM_NCCREATE; if anything below
  // throws, window_ destroys it, with its controls, before the fonts go.
  if (CreateWindowExW(0, kClassName, kForm1Definition.caption, kWindowStyle, kForm1Definition.left,
                      kForm1Definition.top, outer_size_.cx, outer_size_.cy, application_window,
                      nullptr, instance, this) == nullptr)
    throw Exception("ウィンドウを作成できません");
  // The frame is drawn at the resolution of the monitor the window is on, which may not be the
  // system's.
  if (const SIZE outer = OuterSize(Handle(), kWindowStyle, client_size_);
      outer.cx != outer_size_.cx || outer.cy != outer_size_.cy) {
    outer_size_ = outer;
    SetWindowPos(Handle(), nullptr, 0, 0, outer.cx, outer.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  CreateControls(instance);
  const auto difference = std::find_if(controls_.begin(), controls_.end(), [](const Placed& p) {
    return p.definition->name == std::string_view("Edit10");
  });
  result_notice_ = std::make_unique<ResultNotice>(
      Handle(), FieldWindow(Field::Edit10), Utf8FromWide(difference->definition->accessible_name),
      ReadText(Field::Edit10), LoadUiaNotification());
  field_state_.composition_changed = [this](bool composing) {
    result_notice_->CompositionChanged(composing);
  };
  changes_bound_ = true;
}

TForm1::Layout TForm1::LayOut(int screen_dpi) const {
  const FormDefinition& form = kForm1Definition;
  Layout layout;
  const int design_pixels = PointsToPixels(form.font_points, form.pixels_per_inch);
  layout.fonts.form = CreateFaceFont(
      face_, -FontPixelsForResolution(design_pixels, screen_dpi, form.pixels_per_inch));
  const int measured = MeasureText(layout.fonts.form.get(), L"0").cy;

  std::vector<Edges> placed;
  for (const ControlDefinition& control : kForm1Controls) {
    HFONT font = layout.fonts.form.get();
    if (control.font_points != 0) {
      const int own_pixels = PointsToPixels(control.font_points, form.pixels_per_inch);
      const int points = OwnFontPoints(own_pixels, screen_dpi, measured, form.text_height);
      auto& by_points = layout.fonts.by_points;
      const auto same = std::find_if(by_points.begin(), by_points.end(),
                                     [points](const auto& made) { return made.first == points; });
      if (same != by_points.end()) {
        font = same->second.get();
      } else {
        by_points.emplace_back(points, CreateFaceFont(face_, -PointsToPixels(points, screen_dpi)));
        font = by_points.back().second.get();
      }
    }
    Edges edges = ScaleEdges(
        {control.left, control.top, control.left + control.width, control.top + control.height},
        measured, form.text_height);
    if (control.kind == ControlKind::kEdit) {
      edges = FitEdit(edges, LineHeight(font));
    } else if (control.kind == ControlKind::kLabel) {
      const SIZE caption = MeasureText(font, control.caption);
      edges = FitLabel(edges, caption.cx, caption.cy);
    }
    layout.places.emplace_back(RECT{edges.left, edges.top, edges.right, edges.bottom}, font);
    placed.push_back(edges);
  }
  const ClientSize client = ClientAreaSize(placed);
  layout.client = {client.width, client.height};
  return layout;
}

void TForm1::OnDpiChanged(int dpi, const RECT& suggested) {
  // Laid out anew as at start-up on a screen of this resolution; the old fonts go only once
  // no control uses them.
  Layout layout = LayOut(dpi);
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    Placed& placed = controls_[i];
    placed.bounds = layout.places[i].first;
    placed.font = layout.places[i].second;
    if (placed.window == nullptr) continue;
    SendMessageW(placed.window, WM_SETFONT, reinterpret_cast<WPARAM>(placed.font), FALSE);
    const RECT& r = placed.bounds;
    SetWindowPos(placed.window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  fonts_ = std::move(layout.fonts);
  client_size_ = layout.client;
  outer_size_ = OuterSize(Handle(), kWindowStyle, client_size_);
  SetWindowPos(Handle(), nullptr, suggested.left, suggested.top, outer_size_.cx, outer_size_.cy,
               SWP_NOZORDER | SWP_NOACTIVATE);
  RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void TForm1::CreateControls(HINSTANCE instance) {
  // Labels first, then the fields in tab order: the dialog manager tabs in creation order.
  std::vector<Placed*> order;
  for (Placed& placed : controls_)
    if (placed.definition->kind == ControlKind::kLabel) order.push_back(&placed);
  std::vector<Placed*> fields;
  for (Placed& placed : controls_)
    if (placed.definition->kind == ControlKind::kEdit) fields.push_back(&placed);
  std::stable_sort(fields.begin(), fields.end(), [](const Placed* a, const Placed* b) {
    return a->definition->tab_order < b->definition->tab_order;
  });
  order.insert(order.end(), fields.begin(), fields.end());

  for (Placed* placed : order) {
    const ControlDefinition& control = *placed->definition;
    const bool edit = control.kind == ControlKind::kEdit;
    DWORD style = WS_CHILD | WS_VISIBLE;
    if (edit) {
      style |= ES_LEFT | ES_AUTOHSCROLL;
      if (control.read_only) style |= ES_READONLY;
      if (control.tab_stop) style |= WS_TABSTOP;
    } else {
      style |= SS_LEFT | SS_NOPREFIX;
    }
    const RECT& r = placed->bounds;
    placed->window = CreateWindowExW(
        edit ? WS_EX_CLIENTEDGE : 0, edit ? L"EDIT" : L"STATIC", control.caption, style, r.left,
        r.top, r.right - r.left, r.bottom - r.top, Handle(),
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.id)), instance, nullptr);
    if (placed->window == nullptr) throw Exception("ウィンドウを作成できません");
    SendMessageW(placed->window, WM_SETFONT, reinterpret_cast<WPARAM>(placed->font), FALSE);
    if (edit) {
      AttachFieldBehaviour(placed->window, field_state_);
      AttachAccessibleTexts(placed->window,
                            {control.accessible_name, control.accessible_description});
    }
  }
}

LRESULT TForm1::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      OnCommand(wparam, lparam);
      return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
      return OnControlColour(reinterpret_cast<HDC>(wparam), reinterpret_cast<HWND>(lparam));
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_TIMER:
      OnTimer(wparam);
      return 0;
    case kErrorBoxChangedMessage:
      if (result_notice_) result_notice_->ErrorBoxChanged(wparam != FALSE);
      return 0;
    case WM_ACTIVATE:
      OnActivate(wparam);
      return 0;
    case WM_SETFOCUS:
      RestoreFocus(last_focus_);
      return 0;
    case WM_GETMINMAXINFO:
      OnGetMinMaxInfo(*reinterpret_cast<MINMAXINFO*>(lparam));
      return 0;
    case WM_DPICHANGED:
      OnDpiChanged(HIWORD(wparam), *reinterpret_cast<const RECT*>(lparam));
      return 0;
    case WM_SYSCOMMAND:
      if (OnSysCommand(wparam)) return 0;
      break;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(Handle(), message, wparam, lparam);
}

void TForm1::OnCommand(WPARAM wparam, LPARAM lparam) {
  // Enter and Esc reach here as IDOK and IDCANCEL from the dialog manager; they do nothing.
  if (HIWORD(wparam) != EN_CHANGE || lparam == 0) return;
  OnFieldChange(LOWORD(wparam));
}

void TForm1::OnFieldChange(int control_id) {
  if (!changes_bound_ || writing_) return;
  for (const Placed& placed : controls_) {
    const ControlDefinition& control = *placed.definition;
    if (control.id != control_id || !control.has_change_handler) continue;
    for (const ChangeBinding& binding : kChangeBindings)
      if (binding.field == control.name) (this->*binding.handler)();
  }
}

void TForm1::OnTimer(UINT_PTR id) {
  if (id == ResultNotice::kTimerId && result_notice_) result_notice_->PauseElapsed();
}

LRESULT TForm1::OnControlColour(HDC dc, HWND control) {
  // Labels take the window's colour; fields their own, read-only or not.
  const Placed* placed = FindPlaced(control);
  const SystemColour colour =
      placed != nullptr ? placed->definition->colour : kForm1Definition.colour;
  const int index = SystemColourIndex(colour);
  SetTextColor(dc, GetSysColor(SystemColourIndex(kForm1Definition.font_colour)));
  SetBkColor(dc, GetSysColor(index));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(index));
}

void TForm1::OnPaint() {
  const PaintScope paint(Handle());
  const HDC dc = paint.dc();
  for (const Placed& placed : controls_) {
    if (placed.definition->kind != ControlKind::kBevel) continue;
    // A raised box: left and top edges lit, right and bottom edges in shadow.
    const RECT& r = placed.bounds;
    const int right = r.right - 1;
    const int bottom = r.bottom - 1;
    const UniquePen light(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT)));
    const UniquePen shadow(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW)));
    {
      const SelectedObject lit(dc, light.get());
      MoveToEx(dc, r.left, bottom, nullptr);
      LineTo(dc, r.left, r.top);
      LineTo(dc, right, r.top);
    }
    const SelectedObject shaded(dc, shadow.get());
    LineTo(dc, right, bottom);
    LineTo(dc, r.left - 1, bottom);
  }
}

void TForm1::OnActivate(WPARAM wparam) {
  if (LOWORD(wparam) == WA_INACTIVE) {
    HWND focus = GetFocus();
    if (focus != nullptr && IsChild(Handle(), focus)) last_focus_ = focus;
    return;
  }
  if (HIWORD(wparam) != 0) return;  // activated while minimised: no focus to give yet
  RestoreFocus(last_focus_);
}

void TForm1::RestoreFocus(HWND control) {
  if (control != nullptr && IsWindow(control)) {
    field_state_.arrival.restoring = true;
    SetFocus(control);
    field_state_.arrival.restoring = false;
    return;
  }
  // The first activation: the first tab stop, entered like any other.
  if (HWND first = GetNextDlgTabItem(Handle(), nullptr, FALSE)) SetFocus(first);
}

void TForm1::OnGetMinMaxInfo(MINMAXINFO& info) const {
  // The size follows from the controls; neither the border nor maximising changes it.
  info.ptMinTrackSize = {outer_size_.cx, outer_size_.cy};
  info.ptMaxTrackSize = {outer_size_.cx, outer_size_.cy};
  info.ptMaxSize = {outer_size_.cx, outer_size_.cy};
  info.ptMaxPosition = {kForm1Definition.left, kForm1Definition.top};
}

bool TForm1::OnSysCommand(WPARAM wparam) {
  // The program minimises as a whole, to the application window's taskbar button.
  if ((wparam & 0xFFF0) != SC_MINIMIZE) return false;
  ShowWindow(GetWindow(Handle(), GW_OWNER), SW_MINIMIZE);
  return true;
}

const TForm1::Placed* TForm1::FindPlaced(HWND control) const {
  for (const Placed& placed : controls_)
    if (placed.window == control) return &placed;
  return nullptr;
}

HWND TForm1::FieldWindow(Field field) const { return GetDlgItem(Handle(), FieldId(field)); }

std::string TForm1::ReadText(Field field) const {
  HWND edit = FieldWindow(field);
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(edit, text.data(), static_cast<int>(text.size()))));
  return Utf8FromWide(text);
}

void TForm1::WriteText(Field field, const std::string& text) {
  // Writing the same text again would still move the caret and drop the selection.
  if (ReadText(field) == text) return;
  const ScopedFlag writing(writing_);  // cleared again even when the conversion throws
  SetWindowTextW(FieldWindow(field), WideFromUtf8(text).c_str());
}

void TForm1::Edit1Change() { RunRecalculation(); }
void TForm1::Edit2Change() { RunRecalculation(); }
void TForm1::Edit4Change() { RunRecalculation(); }
void TForm1::Edit3Change() { RunRecalculation(); }
void TForm1::Edit5Change() { RunRecalculation(); }

void TForm1::RunRecalculation() {
  // A failed recalculation changes the results as much as a good one (to the error texts); its
  // error box opens after this, and the announcement waits for it to close.
  try {
    recalculation_(*this);
  } catch (...) {
    result_notice_->ResultsChanged(ReadText(Field::Edit10));
    throw;
  }
  result_notice_->ResultsChanged(ReadText(Field::Edit10));
}

}  // namespace mirnavo::win
