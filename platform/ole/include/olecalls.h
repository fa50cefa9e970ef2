// Tests: records, per control, every call a host makes of it through its
// wrapper (dispatch identifier, get, put or method, arguments) while the call
// still reaches the control. One recorder at a time.
#pragma once
#include <afxwin.h>
#include <afxdisp.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace kole {

struct RecordedCall {
  enum Kind { Get, Put, Method };
  DISPID id = 0;
  Kind kind = Method;
  std::vector<std::string> args;  // first argument first

  // "id(a,b)" for a method, "id=v" for a put, "id?" for a get.
  std::string text() const {
    std::string s = std::to_string(id);
    if (kind == Get) return s + "?";
    std::string joined;
    for (const std::string &a : args) joined += (joined.empty() ? "" : ",") + a;
    return kind == Put ? s + "=" + joined : s + "(" + joined + ")";
  }
};

class CallRecorder {
 public:
  CallRecorder() {
    AfxSetDispatchHook([this](const CWnd *w, DISPID id, WORD flags, const DISPPARAMS &dp) {
      RecordedCall c;
      c.id = id;
      c.kind = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) ? RecordedCall::Put
               : flags == DISPATCH_PROPERTYGET                             ? RecordedCall::Get
                                                                           : RecordedCall::Method;
      for (UINT i = dp.cArgs; i-- > 0;) c.args.push_back(format(dp.rgvarg[i]));
      std::lock_guard<std::mutex> hold(m_lock);
      m_calls[w].push_back(std::move(c));
    });
  }
  ~CallRecorder() { AfxSetDispatchHook(nullptr); }
  CallRecorder(const CallRecorder &) = delete;
  CallRecorder &operator=(const CallRecorder &) = delete;

  // The calls made through that wrapper since the last clear.
  std::vector<RecordedCall> of(const CWnd &wrapper) const {
    std::lock_guard<std::mutex> hold(m_lock);
    auto it = m_calls.find(&wrapper);
    return it == m_calls.end() ? std::vector<RecordedCall>{} : it->second;
  }
  // The same as texts; gets left out unless asked for.
  std::vector<std::string> texts(const CWnd &wrapper, bool withGets = false) const {
    std::vector<std::string> out;
    for (const RecordedCall &c : of(wrapper))
      if (withGets || c.kind != RecordedCall::Get) out.push_back(c.text());
    return out;
  }
  // A method call and a put as text() writes them (for tables of expected calls).
  template <class... A>
  static std::string method(DISPID id, const A &...args) {
    std::string joined;
    [[maybe_unused]] auto add = [&](const std::string &a) { joined += (joined.empty() ? "" : ",") + a; };
    (add(std::string(args)), ...);
    return std::to_string(id) + "(" + joined + ")";
  }
  static std::string put(DISPID id, const std::string &value) { return std::to_string(id) + "=" + value; }

  void clear() {
    std::lock_guard<std::mutex> hold(m_lock);
    m_calls.clear();
  }

  static std::string format(const VARIANT &v) {
    char b[64];
    switch (v.vt) {
      case VT_R8: std::snprintf(b, sizeof b, "%.15g", v.dblVal); return b;
      case VT_R4: std::snprintf(b, sizeof b, "%.7g", double(v.fltVal)); return b;
      case VT_I4: return std::to_string(v.lVal);
      case VT_I2: return std::to_string(v.iVal);
      case VT_UI1: return std::to_string(v.bVal);
      case VT_BOOL: return v.boolVal ? "1" : "0";
      case VT_BSTR: return std::string(v.bstrVal ? v.bstrVal : "", v.bstrVal ? SysStringLen(v.bstrVal) : 0);
      default: return (v.vt & VT_BYREF) ? "*" : "?";
    }
  }

 private:
  mutable std::mutex m_lock;
  std::map<const CWnd *, std::vector<RecordedCall>> m_calls;
};

}  // namespace kole
