/*
 * Subclasses an edit control to decide, as focus arrives, whether its text gets selected. The
 * mouse handlers and the owning window leave flags in the shared FieldState, and OnSetFocus reads
 * them.
 */
#include "edit_field.h"

#include <commctrl.h>

namespace mirnavo::win {
namespace {

constexpr UINT_PTR kSubclassId = 1;

LRESULT OnLeftButtonDown(HWND edit, UINT message, WPARAM wparam, LPARAM lparam,
                         FocusArrival& arrival) {
  // The edit control takes focus inside its own handling of the click.
  arrival.left_click = true;
  // WM_SETFOCUS arrives nested inside this call, so the flag has to be up for exactly its
  // duration.
  const LRESULT result = DefSubclassProc(edit, message, wparam, lparam);
  arrival.left_click = false;
  return result;
}

LRESULT OnRightButtonDown(HWND edit, UINT message, WPARAM wparam, LPARAM lparam) {
  // The context menu acts on the field it opens over, so that field is entered first.
  if (GetFocus() != edit) SetFocus(edit);
  return DefSubclassProc(edit, message, wparam, lparam);
}

LRESULT OnSetFocus(HWND edit, UINT message, WPARAM wparam, LPARAM lparam,
                   const FocusArrival& arrival) {
  // The control handles focus first, so the selection made next is the one that stays.
  const LRESULT result = DefSubclassProc(edit, message, wparam, lparam);
  if (!arrival.left_click && !arrival.restoring) SendMessageW(edit, EM_SETSEL, 0, -1);
  return result;
}

LRESULT CALLBACK FieldProc(HWND edit, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                           DWORD_PTR data) {
  FieldState& state = *reinterpret_cast<FieldState*>(data);
  FocusArrival& arrival = state.arrival;
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      return OnLeftButtonDown(edit, message, wparam, lparam, arrival);
    case WM_RBUTTONDOWN:
      return OnRightButtonDown(edit, message, wparam, lparam);
    case WM_SETFOCUS:
      return OnSetFocus(edit, message, wparam, lparam, arrival);
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_ENDCOMPOSITION:
      // An empty callback is skipped, since calling it would throw; the control still gets the
      // message.
      if (state.composition_changed) state.composition_changed(message == WM_IME_STARTCOMPOSITION);
      break;
    case WM_NCDESTROY:
      RemoveWindowSubclass(edit, FieldProc, kSubclassId);
      break;
    default:
      break;
  }
  return DefSubclassProc(edit, message, wparam, lparam);
}

}  // namespace

void AttachFieldBehaviour(HWND edit, FieldState& state) {
  // Only the address is stored, so state must stay in place until WM_NCDESTROY removes the
  // subclass.
  SetWindowSubclass(edit, FieldProc, kSubclassId, reinterpret_cast<DWORD_PTR>(&state));
}

}  // namespace mirnavo::win
