#pragma once
// Random picks and dictionary / list conveniences over any collection.
// Every random draw goes through the engine's shared generator, so a seeded
// engine gives repeatable picks.

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <ranges>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/core/Random.h"

namespace decant::CollectionHelpers {

namespace detail {

template <class R>
using Element = std::remove_cvref_t<std::ranges::range_value_t<R>>;

template <class R>
std::vector<Element<R>> ToList(R&& range) {
  std::vector<Element<R>> list;
  if constexpr (std::ranges::sized_range<R>) list.reserve(std::ranges::size(range));
  for (auto&& e : range) list.push_back(e);
  return list;
}

// Integer draw in [0, n); 0 when n is 0, so that indexing an empty list
// fails with out_of_range rather than reading past the end.
inline std::size_t DrawIndex(std::size_t n) {
  return static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(n)));
}

template <class M>
concept MapLike = requires(M& m) {
  typename M::key_type;
  typename M::mapped_type;
  m.find(std::declval<const typename M::key_type&>());
  m.end();
};

}  // namespace detail

/// Replaces the key's value when present, otherwise adds the pair.
template <detail::MapLike M, class K, class V>
void AddOrUpdate(M& dict, K&& key, V&& val) {
  dict.insert_or_assign(std::forward<K>(key), std::forward<V>(val));
}

/// The key's value, or a value-initialised one (nullptr for pointers) when absent.
template <detail::MapLike M>
typename M::mapped_type GetOrDefault(const M& dict, const typename M::key_type& key) {
  const auto it = dict.find(key);
  return it == dict.end() ? typename M::mapped_type{} : it->second;
}

/// A uniformly random element; `*index` receives its position (a pointer, so
/// that a plain int argument always means the count of the lazy form below).
/// Throws std::out_of_range on an empty collection.
template <std::ranges::input_range R>
detail::Element<R> GetRandom(R&& range, int* index) {
  if constexpr (std::ranges::random_access_range<R> && std::ranges::sized_range<R>) {
    const auto n = static_cast<std::size_t>(std::ranges::size(range));
    const std::size_t i = detail::DrawIndex(n);
    if (index) *index = static_cast<int>(i);
    if (i >= n) throw std::out_of_range("GetRandom: the collection is empty");
    return std::ranges::begin(range)[static_cast<std::ranges::range_difference_t<R>>(i)];
  } else {
    auto list = detail::ToList(std::forward<R>(range));
    const std::size_t i = detail::DrawIndex(list.size());
    if (index) *index = static_cast<int>(i);
    return list.at(i);
  }
}

/// A uniformly random element. Throws std::out_of_range on an empty collection.
template <std::ranges::input_range R>
detail::Element<R> GetRandom(R&& range) {
  return GetRandom(std::forward<R>(range), static_cast<int*>(nullptr));
}

/// A uniformly random element, or a value-initialised one for an empty collection.
template <std::ranges::input_range R>
detail::Element<R> GetRandomOrDefault(R&& range) {
  auto list = detail::ToList(std::forward<R>(range));
  if (list.empty()) return detail::Element<R>{};
  return GetRandom(list);
}

/// Weighted pick: the first element is the likeliest and every later one is
/// `factor` times as likely as the one before it. Throws std::out_of_range on
/// an empty collection.
template <std::ranges::input_range R>
detail::Element<R> GetRandomWithReduceFactor(R&& range, float factor) {
  auto list = detail::ToList(std::forward<R>(range));
  const std::size_t n = list.size();
  std::vector<float> weights{1.0f};
  while (weights.size() < n) weights.push_back(weights.back() * factor);
  double sum = 0.0;
  for (float w : weights) sum += w;
  float r = engine::Random::Range(0.0f, static_cast<float>(sum));
  for (std::size_t j = 0; j < n; ++j) {
    r -= weights[j];
    if (r <= 0.0f) return list[j];
  }
  // Rounding can leave a sliver above zero: fall back to a uniform pick.
  return GetRandom(list);
}

/// Lazy selection of `count` elements at distinct random positions of a
/// collection. Nothing is copied or drawn until iteration begins; each
/// iteration starts again from a fresh copy of the collection. Beginning an
/// iteration over a collection with fewer than `count` elements throws
/// engine::InvalidOperationError.
template <std::ranges::view V>
class RandomSelection : public std::ranges::view_interface<RandomSelection<V>> {
 public:
  using value_type = std::remove_cvref_t<std::ranges::range_value_t<V>>;

  class iterator {
   public:
    using value_type = RandomSelection::value_type;
    using difference_type = std::ptrdiff_t;
    using iterator_concept = std::input_iterator_tag;

    iterator() = default;
    iterator(iterator&&) noexcept = default;
    iterator& operator=(iterator&&) noexcept = default;

    const value_type& operator*() const { return working_[position_]; }
    const value_type* operator->() const { return &working_[position_]; }

    iterator& operator++() {
      // The element handed out last leaves the working list only now.
      working_.erase(working_.begin() + static_cast<difference_type>(position_));
      --remaining_;
      if (remaining_ > 0) position_ = detail::DrawIndex(working_.size());
      return *this;
    }
    void operator++(int) { ++*this; }

    friend bool operator==(const iterator& it, std::default_sentinel_t) { return it.remaining_ <= 0; }

   private:
    friend class RandomSelection;
    iterator(std::vector<value_type> working, int count) : working_(std::move(working)), remaining_(count) {
      if (remaining_ > 0) position_ = detail::DrawIndex(working_.size());
    }

    std::vector<value_type> working_;
    std::size_t position_ = 0;
    int remaining_ = 0;
  };

  RandomSelection(V base, int count) : base_(std::move(base)), count_(count) {}

  iterator begin() {
    auto working = detail::ToList(base_);
    if (count_ > 0 && working.size() < static_cast<std::size_t>(count_)) {
      throw engine::InvalidOperationError("GetRandom: the collection holds fewer elements than asked for");
    }
    return iterator(std::move(working), count_);
  }
  std::default_sentinel_t end() const { return {}; }

 private:
  V base_;
  int count_;
};

/// `count` elements at distinct random positions, as a lazy sequence (see
/// RandomSelection). An lvalue collection is referred to, not copied, so
/// changes made before iteration are seen; an rvalue is kept inside.
template <std::ranges::viewable_range R>
requires std::ranges::input_range<R>
auto GetRandom(R&& range, int count) {
  return RandomSelection<std::views::all_t<R>>(std::views::all(std::forward<R>(range)), count);
}

/// Removes and returns the element at `index`; outside the list returns a
/// value-initialised element and leaves the list as it was.
template <class List>
requires requires(List& l) {
  l.erase(l.begin());
  l.size();
}
typename List::value_type GetAndRemove(List& list, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
    return typename List::value_type{};
  }
  auto it = std::next(list.begin(), index);
  auto value = std::move(*it);
  list.erase(it);
  return value;
}

/// Removes and returns the first element equal to `item`; none found gives a
/// value-initialised element and leaves the list as it was. (An int argument
/// always means a position, as in the overload above.)
template <class List, class Item>
requires(!std::same_as<std::remove_cvref_t<Item>, int>) &&
    std::equality_comparable_with<const typename List::value_type&, const Item&>&& requires(List& l) {
  l.erase(l.begin());
}
typename List::value_type GetAndRemove(List& list, const Item& item) {
  const auto it = std::find(list.begin(), list.end(), item);
  if (it == list.end()) return typename List::value_type{};
  auto value = std::move(*it);
  list.erase(it);
  return value;
}

/// Calls `action` for every element in order; an empty action is skipped for
/// every element (the collection is still walked).
template <std::ranges::input_range R>
void ForEach(R&& range, const std::type_identity_t<std::function<void(std::ranges::range_reference_t<R>)>>& action) {
  for (auto&& e : range) {
    if (action) action(e);
  }
}

}  // namespace decant::CollectionHelpers
