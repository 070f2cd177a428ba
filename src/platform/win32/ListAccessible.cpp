#include "platform/win32/ListAccessible.h"

#include <oleacc.h>

#include <new>
#include <optional>
#include <string>
#include <utility>

#include "platform/win32/ListDrawing.h"
#include "platform/win32/SystemDlls.h"

namespace rs::platform::win32 {

namespace {

// The list itself as the system describes it (CHILDID_SELF), and each row as a list item whose name
// is its text: child id n is row n - 1.
class ListAccessible final : public IAccessible {
 public:
  ListAccessible(HWND list, IAccessible* standard, std::shared_ptr<const ListRows> rows)
      : list_(list), standard_(standard), rows_(std::move(rows)) {}
  ListAccessible(const ListAccessible&) = delete;
  ListAccessible& operator=(const ListAccessible&) = delete;

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IAccessible) {
      *out = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if (left == 0) {
      standard_->Release();
      delete this;
    }
    return left;
  }

  // IDispatch: screen readers call IAccessible directly.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (count) *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }

  // IAccessible
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return standard_->get_accParent(parent); }
  HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
    if (!count) return E_POINTER;
    if (!::IsWindow(list_)) return E_FAIL;
    *count = static_cast<long>(Count());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Rows are simple elements, answered through this object with their child id.
    return Row(child) ? S_FALSE : E_INVALIDARG;
  }
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    if (!name) return E_POINTER;
    *name = nullptr;
    if (IsSelf(child)) return standard_->get_accName(child, name);
    const auto row = Row(child);
    if (!row || !*rows_) return E_INVALIDARG;
    // The row's text as the list draws it, its tabs kept as tabs.
    const std::wstring text = ShownRow((*rows_)(*row));
    *name = ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *name ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    if (IsSelf(child)) return standard_->get_accValue(child, value);
    if (value) *value = nullptr;
    return Row(child) ? S_FALSE : E_INVALIDARG;
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
    if (IsSelf(child)) return standard_->get_accDescription(child, text);
    if (text) *text = nullptr;
    return Row(child) ? S_FALSE : E_INVALIDARG;
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    if (IsSelf(child)) return standard_->get_accRole(child, role);
    if (!role) return E_POINTER;
    if (!Row(child)) return E_INVALIDARG;
    role->vt = VT_I4;
    role->lVal = ROLE_SYSTEM_LISTITEM;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    if (IsSelf(child)) return standard_->get_accState(child, state);
    if (!state) return E_POINTER;
    const auto row = Row(child);
    if (!row) return E_INVALIDARG;
    long flags = STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_FOCUSABLE;
    if (Selected() == static_cast<long>(*row)) {
      flags |= STATE_SYSTEM_SELECTED;
      if (::GetFocus() == list_) flags |= STATE_SYSTEM_FOCUSED;
    }
    state->vt = VT_I4;
    state->lVal = flags;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
    if (IsSelf(child)) return standard_->get_accHelp(child, help);
    if (help) *help = nullptr;
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
    return standard_->get_accHelpTopic(file, child, topic);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* keys) override {
    if (IsSelf(child)) return standard_->get_accKeyboardShortcut(child, keys);
    if (keys) *keys = nullptr;
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
    if (!focus) return E_POINTER;
    ::VariantInit(focus);
    if (::GetFocus() != list_) return S_FALSE;
    const long selected = Selected();
    focus->vt = VT_I4;
    focus->lVal = selected >= 0 ? selected + 1 : CHILDID_SELF;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
    if (!selection) return E_POINTER;
    ::VariantInit(selection);
    const long selected = Selected();
    if (selected < 0) return S_FALSE;
    selection->vt = VT_I4;
    selection->lVal = selected + 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    if (IsSelf(child)) return standard_->get_accDefaultAction(child, action);
    if (action) *action = nullptr;
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
    if (IsSelf(child)) return standard_->accSelect(flags, child);
    return Row(child) ? S_FALSE : E_INVALIDARG;
  }
  HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override {
    if (IsSelf(child)) return standard_->accLocation(left, top, width, height, child);
    if (!left || !top || !width || !height) return E_POINTER;
    const auto row = Row(child);
    RECT r{};
    if (!row || ::SendMessageW(list_, LB_GETITEMRECT, *row, reinterpret_cast<LPARAM>(&r)) == LB_ERR)
      return E_INVALIDARG;
    ::MapWindowPoints(list_, nullptr, reinterpret_cast<POINT*>(&r), 2);
    *left = r.left;
    *top = r.top;
    *width = r.right - r.left;
    *height = r.bottom - r.top;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
    return standard_->accNavigate(direction, start, end);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override {
    if (!child) return E_POINTER;
    POINT p{x, y};
    ::ScreenToClient(list_, &p);
    RECT client{};
    ::GetClientRect(list_, &client);
    const auto perRow = static_cast<long>(::SendMessageW(list_, LB_GETITEMHEIGHT, 0, 0));
    if (::PtInRect(&client, p) && perRow > 0) {
      const auto index = static_cast<long>(::SendMessageW(list_, LB_GETTOPINDEX, 0, 0)) + p.y / perRow;
      if (index >= 0 && static_cast<std::size_t>(index) < Count()) {
        ::VariantInit(child);
        child->vt = VT_I4;
        child->lVal = index + 1;
        return S_OK;
      }
    }
    return standard_->accHitTest(x, y, child);
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    return standard_->accDoDefaultAction(child);
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

 private:
  static bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

  std::size_t Count() const {
    if (!::IsWindow(list_)) return 0;
    const LRESULT n = ::SendMessageW(list_, LB_GETCOUNT, 0, 0);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
  }
  long Selected() const {
    if (!::IsWindow(list_)) return -1;
    return static_cast<long>(::SendMessageW(list_, LB_GETCURSEL, 0, 0));
  }
  // The row a child id names, if the list (still) has it.
  std::optional<std::size_t> Row(const VARIANT& child) const {
    if (child.vt != VT_I4 || child.lVal <= 0) return std::nullopt;
    const auto row = static_cast<std::size_t>(child.lVal - 1);
    if (row >= Count()) return std::nullopt;
    return row;
  }

  ULONG refs_ = 1;
  HWND list_;
  IAccessible* standard_;
  std::shared_ptr<const ListRows> rows_;
};

struct Subclass {
  std::shared_ptr<const ListRows> rows;
};

LRESULT CALLBACK ListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                          DWORD_PTR data) noexcept {
  auto* self = reinterpret_cast<Subclass*>(data);
  if (message == WM_GETOBJECT && static_cast<LONG>(lParam) == OBJID_CLIENT) {
    IAccessible* standard = nullptr;
    if (SUCCEEDED(oleacc::CreateStdAccessibleObject(hwnd, OBJID_CLIENT, IID_IAccessible,
                                                    reinterpret_cast<void**>(&standard)))) {
      auto* accessible = new (std::nothrow) ListAccessible(hwnd, standard, self->rows);
      if (!accessible) {
        standard->Release();
        return 0;
      }
      const LRESULT result = oleacc::LresultFromObject(IID_IAccessible, wParam, accessible);
      accessible->Release();
      return result;
    }
  }
  if (message == WM_NCDESTROY) {
    ::RemoveWindowSubclass(hwnd, ListProc, id);
    delete self;
  }
  return ::DefSubclassProc(hwnd, message, wParam, lParam);
}

}  // namespace

void AnswerScreenReaders(HWND list, std::shared_ptr<const ListRows> rows) {
  auto* subclass = new Subclass{std::move(rows)};
  if (!::SetWindowSubclass(list, ListProc, 1, reinterpret_cast<DWORD_PTR>(subclass))) delete subclass;
}

}  // namespace rs::platform::win32
