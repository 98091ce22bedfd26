#include "accessible_field.h"

#include <commctrl.h>
#include <oleacc.h>

#include <memory>
#include <utility>

#include "system_library.h"

namespace mirnavo::win {
namespace {

constexpr UINT_PTR kSubclassId = 2;

// Spelled out: the SDK's are variables behind import thunks, or missing from the import library.
constexpr GUID kAccPropServicesClass{
    0xb5f8350b, 0x0548, 0x48b1, {0xa6, 0xee, 0x88, 0xbd, 0x00, 0xb4, 0xa5, 0xe7}};
constexpr GUID kAccPropServicesInterface{
    0x6e26e776, 0x04f0, 0x495d, {0x80, 0xe4, 0x33, 0x30, 0x35, 0x2e, 0x31, 0x69}};
constexpr GUID kNameProperty{
    0x608d3df8, 0x8128, 0x4aa7, {0xa4, 0x28, 0xf5, 0x5e, 0x49, 0x26, 0x72, 0x91}};
constexpr GUID kDescriptionProperty{
    0x4d48dfe4, 0xbd3f, 0x491f, {0xa6, 0x48, 0x49, 0x2d, 0x6f, 0x20, 0xc5, 0x88}};

// The system's annotation service, where there is one (not before COM is initialised, and a
// stub under Wine); null otherwise.
IAccPropServices* AnnotationService() {
  IAccPropServices* service = nullptr;
  if (FAILED(CoCreateInstance(kAccPropServicesClass, nullptr, CLSCTX_INPROC_SERVER,
                              kAccPropServicesInterface, reinterpret_cast<void**>(&service))))
    return nullptr;
  return service;
}

// The same texts as annotations of the field's own object: what UI Automation's proxies for
// standard controls read, where they do not ask the window for its object. Best effort: where
// the service is missing, the object served on WM_GETOBJECT still carries them.
void Annotate(HWND edit, const AccessibleTexts& texts) {
  IAccPropServices* service = AnnotationService();
  if (service == nullptr) return;
  service->SetHwndPropStr(edit, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, kNameProperty,
                          const_cast<wchar_t*>(texts.name.c_str()));
  service->SetHwndPropStr(edit, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                          kDescriptionProperty, const_cast<wchar_t*>(texts.description.c_str()));
  service->Release();
}

// Annotations are kept by the service, not the window: they go before the window does.
void ClearAnnotations(HWND edit) {
  IAccPropServices* service = AnnotationService();
  if (service == nullptr) return;
  MSAAPROPID properties[] = {kNameProperty, kDescriptionProperty};
  service->ClearHwndProps(edit, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, properties, 2);
  service->Release();
}

bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

HRESULT CopyText(const std::wstring& text, BSTR* out) {
  if (out == nullptr) return E_POINTER;
  *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

// The system's own accessible object for the field, with the name and description replaced.
// Served in answer to WM_GETOBJECT, so it works the same in-process and, marshalled by COM,
// for a screen reader in another process.
class NamedField final : public IAccessible, public IOleWindow {
 public:
  NamedField(HWND edit, IAccessible* standard, const AccessibleTexts& texts)
      : edit_(edit), standard_(standard), texts_(texts) {}
  NamedField(const NamedField&) = delete;
  NamedField& operator=(const NamedField&) = delete;

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    // __uuidof is a constant in the program: no import thunk stands in for the GUID.
    if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) || iid == __uuidof(IAccessible)) {
      *out = static_cast<IAccessible*>(this);
    } else if (iid == __uuidof(IOleWindow)) {
      *out = static_cast<IOleWindow*>(this);
    } else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override {
    return static_cast<ULONG>(InterlockedIncrement(&references_));
  }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  // IDispatch: the standard object's, for clients that go through automation.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    return standard_->GetTypeInfoCount(count);
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
    return standard_->GetTypeInfo(index, locale, info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* ids) override {
    return standard_->GetIDsOfNames(iid, names, count, locale, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags,
                                   DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                                   UINT* argument_error) override {
    return standard_->Invoke(id, iid, locale, flags, parameters, result, exception, argument_error);
  }

  // IAccessible: the two texts of the form, the rest as the system has it.
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    if (IsSelf(child)) return CopyText(texts_.name, name);
    return standard_->get_accName(child, name);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
    if (IsSelf(child)) return CopyText(texts_.description, description);
    return standard_->get_accDescription(child, description);
  }
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    return standard_->get_accParent(parent);
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
    return standard_->get_accChildCount(count);
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
    return standard_->get_accChild(child, out);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    return standard_->get_accValue(child, value);
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    return standard_->get_accRole(child, role);
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    return standard_->get_accState(child, state);
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
    return standard_->get_accHelp(child, help);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
    return standard_->get_accHelpTopic(file, child, topic);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
    return standard_->get_accKeyboardShortcut(child, shortcut);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override {
    return standard_->get_accFocus(child);
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
    return standard_->get_accSelection(children);
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    return standard_->get_accDefaultAction(child, action);
  }
  HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
    return standard_->accSelect(flags, child);
  }
  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                        VARIANT child) override {
    return standard_->accLocation(left, top, width, height, child);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
    return standard_->accNavigate(direction, start, end);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(LONG left, LONG top, VARIANT* child) override {
    return standard_->accHitTest(left, top, child);
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    return standard_->accDoDefaultAction(child);
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
    return standard_->put_accName(child, name);
  }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
    return standard_->put_accValue(child, value);
  }

  // IOleWindow: how a client finds the window behind the object (WindowFromAccessibleObject).
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
    if (window == nullptr) return E_POINTER;
    *window = edit_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

 private:
  ~NamedField() { standard_->Release(); }

  LONG references_ = 1;
  HWND edit_;
  IAccessible* standard_;  // owned
  AccessibleTexts texts_;  // a copy: a client may hold the object after the field is gone
};

// Called inside a window procedure: where the object cannot be made, the system's own answer.
LRESULT AnswerGetObject(HWND edit, WPARAM wparam, LPARAM lparam,
                        const AccessibleTexts& texts) noexcept {
  // Looked up in the system folder, not imported: Windows would look for an imported oleacc.dll
  // beside the program first, before anything of the program runs.
  static const auto create_standard = SystemFunction<decltype(&CreateStdAccessibleObject)>(
      L"oleacc.dll", "CreateStdAccessibleObject");
  static const auto result_from_object =
      SystemFunction<decltype(&LresultFromObject)>(L"oleacc.dll", "LresultFromObject");
  IAccessible* standard = nullptr;
  // The standard object of an EDIT does not ask the window again, so this does not recurse.
  if (create_standard == nullptr || result_from_object == nullptr ||
      FAILED(create_standard(edit, OBJID_CLIENT, __uuidof(IAccessible),
                             reinterpret_cast<void**>(&standard)))) {
    return DefSubclassProc(edit, WM_GETOBJECT, wparam, lparam);
  }
  NamedField* named = nullptr;
  try {
    named = new NamedField(edit, standard, texts);
  } catch (...) {
    standard->Release();
    return DefSubclassProc(edit, WM_GETOBJECT, wparam, lparam);
  }
  const LRESULT result =
      result_from_object(__uuidof(IAccessible), wparam, static_cast<IAccessible*>(named));
  named->Release();  // the result holds its own reference
  return result;
}

LRESULT CALLBACK AccessibleFieldProc(HWND edit, UINT message, WPARAM wparam, LPARAM lparam,
                                     UINT_PTR, DWORD_PTR data) {
  auto* texts = reinterpret_cast<AccessibleTexts*>(data);
  switch (message) {
    case WM_GETOBJECT:
      if (static_cast<LONG>(lparam) == OBJID_CLIENT)
        return AnswerGetObject(edit, wparam, lparam, *texts);
      break;
    case WM_DESTROY:
      ClearAnnotations(edit);
      break;
    case WM_NCDESTROY:
      RemoveWindowSubclass(edit, AccessibleFieldProc, kSubclassId);
      delete texts;
      break;
    default:
      break;
  }
  return DefSubclassProc(edit, message, wparam, lparam);
}

}  // namespace

void AttachAccessibleTexts(HWND edit, AccessibleTexts texts) {
  auto owned = std::make_unique<AccessibleTexts>(std::move(texts));
  // Owned by the subclass from here on, and freed with it at WM_NCDESTROY.
  if (!SetWindowSubclass(edit, AccessibleFieldProc, kSubclassId,
                         reinterpret_cast<DWORD_PTR>(owned.get())))
    return;
  Annotate(edit, *owned.release());
}

}  // namespace mirnavo::win
