// WebView2's completion and event handlers from lambdas: one small COM object per handler, in
// place of WRL's Callback, which mingw-w64 does not ship.
#pragma once

#include <windows.h>

#include <unknwn.h>
#include <wrl/client.h>

#include <atomic>
#include <utility>

namespace quillo::windows_shell {
namespace detail {

template <typename Invoke>
struct HandlerOf;

// Every WebView2 handler interface has one method, HRESULT Invoke(...); its parameters are read
// off the interface itself.
template <typename Interface, typename... Args>
struct HandlerOf<HRESULT (STDMETHODCALLTYPE Interface::*)(Args...)> {
  template <typename Function>
  class Handler final : public Interface {
   public:
    Handler(const IID& iid, Function function) : iid_(iid), function_(std::move(function)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID asked, void** object) override {
      if (object == nullptr) return E_POINTER;
      if (!IsEqualIID(asked, iid_) && !IsEqualIID(asked, IID_IUnknown)) {
        *object = nullptr;
        return E_NOINTERFACE;
      }
      *object = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
      const ULONG left = --references_;
      if (left == 0) delete this;
      return left;
    }
    HRESULT STDMETHODCALLTYPE Invoke(Args... args) override { return function_(args...); }

   private:
    const IID& iid_;
    Function function_;
    std::atomic<ULONG> references_{1};
  };
};

}  // namespace detail

// `iid` is the interface's IID_ constant from WebView2.h.
template <typename Interface, typename Function>
Microsoft::WRL::ComPtr<Interface> make_handler(const IID& iid, Function function) {
  using Handler = typename detail::HandlerOf<decltype(&Interface::Invoke)>::template Handler<Function>;
  Microsoft::WRL::ComPtr<Interface> handler;
  handler.Attach(new Handler(iid, std::move(function)));
  return handler;
}

}  // namespace quillo::windows_shell
