/*
 * Finds the resolution for a point, a window or the whole system, and sizes window frames to
 * match. Each newer system function is looked up once, on first use, and kept in a static; where
 * it is missing or gives no usable value, the resolution functions end in SystemDpi.
 */
#include "dpi.h"

#include "handles.h"
#include "system_library.h"

namespace mirnavo::win {

int SystemDpi() {
  // GetDpiForSystem exists from Windows 10 1607 on; earlier systems give the same value
  // through the screen's LOGPIXELSY.
  using GetDpiForSystemFunction = UINT(WINAPI*)();
  static const auto get_dpi =
      SystemFunction<GetDpiForSystemFunction>(L"user32.dll", "GetDpiForSystem");
  if (get_dpi != nullptr) return static_cast<int>(get_dpi());
  const ScreenDc screen;
  return GetDeviceCaps(screen.get(), LOGPIXELSY);
}

int DpiAt(POINT point) {
  // MONITOR_DPI_TYPE's MDT_EFFECTIVE_DPI is 0.
  using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  static const auto get_dpi =
      SystemFunction<GetDpiForMonitorFunction>(L"shcore.dll", "GetDpiForMonitor");
  if (get_dpi != nullptr) {
    UINT x = 0;
    UINT y = 0;
    // A point on no monitor still gets the nearest one, so a position off the screen has a
    // resolution too.
    if (SUCCEEDED(get_dpi(MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST), 0, &x, &y)) && y > 0)
      return static_cast<int>(y);
  }
  return SystemDpi();
}

int WindowDpi(HWND window) {
  using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
  static const auto get_dpi =
      SystemFunction<GetDpiForWindowFunction>(L"user32.dll", "GetDpiForWindow");
  if (get_dpi != nullptr) {
    if (const UINT dpi = get_dpi(window); dpi > 0) return static_cast<int>(dpi);
  }
  return SystemDpi();
}

SIZE OuterSize(HWND window, DWORD style, SIZE client) {
  RECT outer{0, 0, client.cx, client.cy};
  using AdjustForDpiFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  static const auto adjust_for_dpi =
      SystemFunction<AdjustForDpiFunction>(L"user32.dll", "AdjustWindowRectExForDpi");
  if (adjust_for_dpi == nullptr ||
      !adjust_for_dpi(&outer, style, FALSE, 0, static_cast<UINT>(WindowDpi(window)))) {
    AdjustWindowRectEx(&outer, style, FALSE, 0);
  }
  // The adjusted rectangle grows outwards from 0,0, so left and top turn negative. A 400 by 300
  // client with 8-pixel borders and a 31-pixel top becomes -8,-31,408,308, which is 416 by 339.
  return {outer.right - outer.left, outer.bottom - outer.top};
}

}  // namespace mirnavo::win
