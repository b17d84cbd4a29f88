#pragma once
// C++20 coroutines. The browser toolchain's library still ships them as
// <experimental/coroutine>; the compiler accepts those for co_await, so the
// names the engine uses are brought into std from there.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
