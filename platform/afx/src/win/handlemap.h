// Handle maps of the window layer: permanent objects (attached by their
// owner) for the whole process, temporary wrappers per thread, freed at idle.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <typeindex>
#include <utility>

#include <afxwin.h>

namespace afxwin {

// Handles of possibly NULL framework objects.
inline HGDIOBJ handleOf(const CGdiObject *o) { return o ? o->m_hObject : nullptr; }
inline HDC hdcOf(const CDC *d) { return d ? d->m_hDC : nullptr; }
inline HWND hwndOf(const CWnd *w) { return w ? w->m_hWnd : nullptr; }

template <class Obj>
class PermanentMap {
 public:
  void add(const void *h, Obj *o) {
    std::lock_guard<std::mutex> g(m_);
    map_[h] = o;
  }
  void remove(const void *h, Obj *o) {
    std::lock_guard<std::mutex> g(m_);
    auto it = map_.find(h);
    if (it != map_.end() && it->second == o) map_.erase(it);
  }
  Obj *find(const void *h) {
    std::lock_guard<std::mutex> g(m_);
    auto it = map_.find(h);
    return it == map_.end() ? nullptr : it->second;
  }

 private:
  std::mutex m_;
  std::map<const void *, Obj *> map_;
};

// Temporary wrappers of one thread, keyed by handle and wrapper type; each is
// detached from its handle (never freeing it) before it is deleted.
template <class Obj>
class TempMap {
 public:
  explicit TempMap(std::function<void(Obj *)> detach) : detach_(std::move(detach)) {}
  ~TempMap() { clear(); }
  template <class T>
  T *get(const void *h, const std::function<void(T *)> &attach) {
    Key k{h, std::type_index(typeid(T))};
    auto it = map_.find(k);
    if (it != map_.end()) return static_cast<T *>(it->second.get());
    auto obj = std::make_unique<T>();
    attach(obj.get());
    T *raw = obj.get();
    map_.emplace(k, std::move(obj));
    return raw;
  }
  void clear() {
    auto old = std::move(map_);
    map_.clear();
    for (auto &e : old) detach_(e.second.get());
  }

 private:
  using Key = std::pair<const void *, std::type_index>;
  std::function<void(Obj *)> detach_;
  std::map<Key, std::unique_ptr<Obj>> map_;
};

}  // namespace afxwin
