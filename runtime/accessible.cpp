#include "runtime/accessible.h"

#include <utility>

#include "runtime/system_dll.h"

namespace rt {
namespace {

// The bits a source decides; the standard object keeps the rest.
constexpr LONG kSourceStates = STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED |
                               STATE_SYSTEM_PRESSED | STATE_SYSTEM_HOTTRACKED |
                               STATE_SYSTEM_UNAVAILABLE;

std::vector<HWND> ChildWindows(HWND window) {
  std::vector<HWND> children;
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    children.push_back(child);
  }
  return children;
}

HRESULT Text(const std::optional<std::wstring>& text, BSTR* out) {
  if (out == nullptr) {
    return E_INVALIDARG;
  }
  *out = SysAllocStringLen(text->data(), static_cast<UINT>(text->size()));
  return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

void SetI4(VARIANT* out, LONG value) {
  VariantInit(out);
  out->vt = VT_I4;
  out->lVal = value;
}

}  // namespace

// The standard object with the source in front. The source goes away with
// its window (Detach); clients can hold this longer.
class AccessibleObject final : public IAccessible {
 public:
  AccessibleObject(HWND window, OwnedInterface<IAccessible> standard, AccessibleSource* source)
      : window_(window), standard_(std::move(standard)), source_(source) {}
  // Deleted by the last Release only.
  virtual ~AccessibleObject() = default;
  AccessibleObject(const AccessibleObject&) = delete;
  AccessibleObject& operator=(const AccessibleObject&) = delete;

  HWND Window() const { return window_; }
  void Detach() { source_ = nullptr; }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) {
      return E_POINTER;
    }
    if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) || iid == __uuidof(IAccessible)) {
      *out = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++references_); }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = --references_;
    if (left == 0) {
      delete this;  // the standard object's reference goes with it
    }
    return static_cast<ULONG>(left);
  }

  // IDispatch, as the standard object has it.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    return standard_.Get()->GetTypeInfoCount(count);
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
    return standard_.Get()->GetTypeInfo(index, locale, info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* ids) override {
    return standard_.Get()->GetIDsOfNames(iid, names, count, locale, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags,
                                   DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                                   UINT* argument) override {
    return standard_.Get()->Invoke(id, iid, locale, flags, params, result, exception, argument);
  }

  // IAccessible: the children are the child windows, then the source's parts.
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    return standard_.Get()->get_accParent(parent);
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
    if (count == nullptr) {
      return E_POINTER;
    }
    *count = static_cast<LONG>(ChildWindows(window_).size() + Parts().size());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
    if (out == nullptr) {
      return E_POINTER;
    }
    *out = nullptr;
    const std::vector<HWND> windows = ChildWindows(window_);
    if (child.vt != VT_I4 || child.lVal < 1) {
      return E_INVALIDARG;
    }
    const auto index = static_cast<std::size_t>(child.lVal - 1);
    if (index < windows.size()) {
      return oleacc::AccessibleObjectFromWindow(windows[index], static_cast<DWORD>(OBJID_WINDOW),
                                                __uuidof(IDispatch), reinterpret_cast<void**>(out));
    }
    return index < windows.size() + Parts().size() ? S_FALSE : E_INVALIDARG;
  }
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    if (const auto part = PartOf(child)) {
      return Text(part->Name, name);
    }
    if (IsSelf(child) && source_ != nullptr) {
      if (auto own = source_->AccessibleName()) {
        return Text(own, name);
      }
    }
    return standard_.Get()->get_accName(child, name);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    if (IsSelf(child) && source_ != nullptr) {
      if (auto own = source_->AccessibleValue()) {
        return Text(own, value);
      }
    }
    return standard_.Get()->get_accValue(child, value);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
    return standard_.Get()->get_accDescription(child, text);
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    if (role == nullptr) {
      return E_POINTER;
    }
    if (const auto part = PartOf(child)) {
      SetI4(role, part->Role);
      return S_OK;
    }
    if (IsSelf(child) && source_ != nullptr) {
      if (const auto own = source_->AccessibleRole()) {
        SetI4(role, *own);
        return S_OK;
      }
    }
    return standard_.Get()->get_accRole(child, role);
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    if (state == nullptr) {
      return E_POINTER;
    }
    if (PartOf(child)) {
      SetI4(state, STATE_SYSTEM_READONLY);
      return S_OK;
    }
    const HRESULT standard = standard_.Get()->get_accState(child, state);
    if (IsSelf(child) && source_ != nullptr) {
      if (const auto own = source_->AccessibleState()) {
        const LONG kept = SUCCEEDED(standard) && state->vt == VT_I4 ? state->lVal : 0;
        SetI4(state, (kept & ~kSourceStates) | *own);
        return S_OK;
      }
    }
    return standard;
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
    return standard_.Get()->get_accHelp(child, help);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
    return standard_.Get()->get_accHelpTopic(file, child, topic);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
    return standard_.Get()->get_accKeyboardShortcut(child, shortcut);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
    return standard_.Get()->get_accFocus(focus);
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
    return standard_.Get()->get_accSelection(selection);
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    if (IsSelf(child) && source_ != nullptr) {
      if (auto own = source_->AccessibleDefaultAction()) {
        return Text(own, action);
      }
    }
    return standard_.Get()->get_accDefaultAction(child, action);
  }
  HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
    return standard_.Get()->accSelect(flags, child);
  }
  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                        VARIANT child) override {
    if (const auto part = PartOf(child)) {
      if (left == nullptr || top == nullptr || width == nullptr || height == nullptr) {
        return E_POINTER;
      }
      POINT origin{part->Place.left, part->Place.top};
      ClientToScreen(window_, &origin);
      *left = origin.x;
      *top = origin.y;
      *width = part->Place.right - part->Place.left;
      *height = part->Place.bottom - part->Place.top;
      return S_OK;
    }
    return standard_.Get()->accLocation(left, top, width, height, child);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
    return standard_.Get()->accNavigate(direction, start, end);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override {
    if (child == nullptr) {
      return E_POINTER;
    }
    POINT point{x, y};
    ScreenToClient(window_, &point);
    const std::vector<AccessiblePart> parts = Parts();
    for (std::size_t i = 0; i < parts.size(); ++i) {
      if (PtInRect(&parts[i].Place, point) != FALSE) {
        SetI4(child, static_cast<LONG>(ChildWindows(window_).size() + i + 1));
        return S_OK;
      }
    }
    return standard_.Get()->accHitTest(x, y, child);
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    if (IsSelf(child) && source_ != nullptr && source_->AccessibleDefaultAction()) {
      return source_->DoAccessibleDefaultAction() ? S_OK : DISP_E_MEMBERNOTFOUND;
    }
    return standard_.Get()->accDoDefaultAction(child);
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

 private:
  static bool IsSelf(const VARIANT& child) {
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
  }
  std::vector<AccessiblePart> Parts() const {
    return source_ != nullptr ? source_->AccessibleParts() : std::vector<AccessiblePart>{};
  }
  std::optional<AccessiblePart> PartOf(const VARIANT& child) const {
    if (child.vt != VT_I4 || child.lVal < 1) {
      return std::nullopt;
    }
    const std::size_t windows = ChildWindows(window_).size();
    const auto index = static_cast<std::size_t>(child.lVal - 1);
    std::vector<AccessiblePart> parts = Parts();
    if (index < windows || index >= windows + parts.size()) {
      return std::nullopt;
    }
    return std::move(parts[index - windows]);
  }

  LONG references_ = 1;
  HWND window_;
  OwnedInterface<IAccessible> standard_;
  AccessibleSource* source_;
};

AccessibleAnswer::AccessibleAnswer(AccessibleSource& source) : source_(source) {}

AccessibleAnswer::~AccessibleAnswer() {
  if (object_) {
    object_.Get()->Detach();
  }
}

std::optional<LRESULT> AccessibleAnswer::Answer(HWND window, WPARAM wParam, LPARAM lParam) {
  if (static_cast<LONG>(lParam) != OBJID_CLIENT) {
    return std::nullopt;
  }
  if (!object_ || object_.Get()->Window() != window) {
    IAccessible* standard = nullptr;
    // The interface's GUID from the header, not the import library's
    // IID_IAccessible (which mingw-w64 links as a thunk, not the GUID).
    if (FAILED(oleacc::CreateStdAccessibleObject(window, OBJID_CLIENT, __uuidof(IAccessible),
                                                 reinterpret_cast<void**>(&standard)))) {
      return std::nullopt;
    }
    if (object_) {
      object_.Get()->Detach();
    }
    object_.Reset(new AccessibleObject(window, OwnedInterface<IAccessible>(standard), &source_));
  }
  return oleacc::LresultFromObject(__uuidof(IAccessible), wParam, object_.Get());
}

void NotifyAccessible(DWORD event, HWND window) {
  if (window != nullptr) {
    NotifyWinEvent(event, window, OBJID_CLIENT, CHILDID_SELF);
  }
}

}  // namespace rt
