// A small JSON value: what a kept run's run.json holds, written and read
// back by the same code (the runner lists the runs without any library).
// Numbers are doubles written as their shortest exact text; strings are
// UTF-8 with the escapes JSON requires.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace bl {

class JsonValue {
 public:
  enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject };

  JsonValue() = default;
  JsonValue(std::nullptr_t) {}
  JsonValue(bool b) : kind_(Kind::kBool), bool_(b) {}
  JsonValue(double x) : kind_(Kind::kNumber), number_(x) {}
  JsonValue(int x) : kind_(Kind::kNumber), number_(x) {}
  JsonValue(long long x) : kind_(Kind::kNumber), number_(static_cast<double>(x)) {}
  JsonValue(std::string s) : kind_(Kind::kString), string_(std::move(s)) {}
  JsonValue(const char* s) : kind_(Kind::kString), string_(s) {}
  static JsonValue Array() { return JsonValue(Kind::kArray); }
  static JsonValue Object() { return JsonValue(Kind::kObject); }

  Kind kind() const { return kind_; }
  bool is_null() const { return kind_ == Kind::kNull; }
  // The value, or the fallback when it is of another kind.
  bool Bool(bool fallback = false) const { return kind_ == Kind::kBool ? bool_ : fallback; }
  double Number(double fallback = 0) const { return kind_ == Kind::kNumber ? number_ : fallback; }
  int Int(int fallback = 0) const;
  const std::string& String() const { return string_; }
  const std::vector<JsonValue>& Items() const { return items_; }

  // Arrays: appends. Objects: sets a member (members keep the order of
  // their first setting).
  JsonValue& Add(JsonValue v);
  JsonValue& Set(const std::string& key, JsonValue v);
  // An object's member, or a null value when there is none.
  const JsonValue& operator[](const std::string& key) const;

  // Two-space indented text, one member per line.
  std::string Text(int indent = 0) const;

 private:
  explicit JsonValue(Kind k) : kind_(k) {}
  Kind kind_ = Kind::kNull;
  bool bool_ = false;
  double number_ = 0;
  std::string string_;
  std::vector<JsonValue> items_;                            // array items
  std::vector<std::pair<std::string, JsonValue>> members_;  // object members, in order
};

// Parses a JSON text; throws Error("Invalid JSON in {where} at offset N").
JsonValue ParseJson(const std::string& text, const std::string& where);

}  // namespace bl
