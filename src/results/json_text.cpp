/*
 * Converts between JsonValue trees and JSON text. Text renders a value recursively with two-space
 * indentation and quotes strings through Quoted. ParseJson runs a one-use recursive-descent Parser
 * in which Value looks at the first non-blank character and picks Object, Array, String, a literal
 * word or Number. The parser keeps a single offset into the text, so every failure throws with the
 * offset where reading stopped.
 */
#include "results/json_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "common/error.h"
#include "common/messages.h"
#include "results/csv_tables.h"

namespace bl {

namespace {

std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (const char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
          out += buf;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

// Keeps references to the text and the error name, so both must outlive it; ParseJson uses it for
// one Document call within a single expression.
class Parser {
 public:
  Parser(const std::string& text, const std::string& where) : t_(text), where_(where) {}

  // Only blanks may follow the one top-level value, so "1 2" fails at the offset of the 2.
  JsonValue Document() {
    JsonValue v = Value();
    Blanks();
    if (p_ != t_.size()) Fail();
    return v;
  }

 private:
  [[noreturn]] void Fail() const { throw Error(msg::InvalidJson(where_, p_)); }
  void Blanks() {
    while (p_ < t_.size() && (t_[p_] == ' ' || t_[p_] == '\n' || t_[p_] == '\r' || t_[p_] == '\t'))
      ++p_;
  }
  bool Take(char c) {
    Blanks();
    if (p_ < t_.size() && t_[p_] == c) {
      ++p_;
      return true;
    }
    return false;
  }
  void Expect(char c) {
    if (!Take(c)) Fail();
  }
  bool Word(const char* w) {
    const std::string word = w;
    if (t_.compare(p_, word.size(), word) != 0) return false;
    p_ += word.size();
    return true;
  }

  JsonValue Value() {
    // Nesting deeper than 64 arrays or objects fails, which bounds the recursion; the counter is
    // restored only on success because every failure throws.
    if (++depth_ > 64) Fail();
    Blanks();
    if (p_ >= t_.size()) Fail();
    JsonValue v;
    const char c = t_[p_];
    if (c == '{') {
      v = Object();
    } else if (c == '[') {
      v = Array();
    } else if (c == '"') {
      v = JsonValue(String());
    } else if (Word("true")) {
      v = JsonValue(true);
    } else if (Word("false")) {
      v = JsonValue(false);
    } else if (Word("null")) {
      v = JsonValue();
    } else {
      v = JsonValue(Number());
    }
    --depth_;
    return v;
  }

  JsonValue Object() {
    Expect('{');
    JsonValue o = JsonValue::Object();
    // The empty object is taken before the loop, so a trailing comma as in {"a":1,} fails where a
    // key's quote is expected.
    if (Take('}')) return o;
    do {
      Blanks();
      if (p_ >= t_.size() || t_[p_] != '"') Fail();
      const std::string key = String();
      Expect(':');
      o.Set(key, Value());
    } while (Take(','));
    Expect('}');
    return o;
  }

  JsonValue Array() {
    Expect('[');
    JsonValue a = JsonValue::Array();
    if (Take(']')) return a;
    do {
      a.Add(Value());
    } while (Take(','));
    Expect(']');
    return a;
  }

  std::string String() {
    ++p_;  // the opening quote
    std::string out;
    while (p_ < t_.size() && t_[p_] != '"') {
      char c = t_[p_++];
      if (c != '\\') {
        out += c;
        continue;
      }
      if (p_ >= t_.size()) Fail();
      c = t_[p_++];
      switch (c) {
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'u':
          out += Unicode();
          break;
        default:
          out += c;  // " \ /
      }
    }
    if (p_ >= t_.size()) Fail();
    ++p_;  // the closing quote
    return out;
  }

  // \uXXXX as UTF-8 (a character of the basic plane; surrogates stay apart).
  std::string Unicode() {
    if (p_ + 4 > t_.size()) Fail();
    unsigned code = 0;
    const auto r = std::from_chars(t_.data() + p_, t_.data() + p_ + 4, code, 16);
    if (r.ptr != t_.data() + p_ + 4) Fail();
    p_ += 4;
    std::string out;
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xc0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3f));
    } else {
      out += static_cast<char>(0xe0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
      out += static_cast<char>(0x80 | (code & 0x3f));
    }
    return out;
  }

  double Number() {
    double x = 0;
    // Fails when no number starts at the offset or the value is out of range for a double; on
    // success the offset moves past the characters read.
    const auto r = std::from_chars(t_.data() + p_, t_.data() + t_.size(), x);
    if (r.ec != std::errc() || r.ptr == t_.data() + p_) Fail();
    p_ = static_cast<std::size_t>(r.ptr - t_.data());
    return x;
  }

  const std::string& t_;
  const std::string& where_;
  std::size_t p_ = 0;
  int depth_ = 0;
};

}  // namespace

int JsonValue::Int(int fallback) const {
  // Only numbers strictly between -2^31 and 2^31 convert, and NaN fails the comparison; the cast
  // truncates toward zero, so 3.9 gives 3 and -3.9 gives -3.
  if (kind_ != Kind::kNumber || !(std::fabs(number_) < 2147483648.0)) return fallback;
  return static_cast<int>(number_);
}

JsonValue& JsonValue::Add(JsonValue v) {
  items_.push_back(std::move(v));
  return items_.back();
}

// A linear search: an existing key has its value replaced in place, so a repeated key in parsed
// text keeps its first position with its last value.
JsonValue& JsonValue::Set(const std::string& key, JsonValue v) {
  for (auto& [k, value] : members_) {
    if (k == key) return value = std::move(v);
  }
  members_.emplace_back(key, std::move(v));
  return members_.back().second;
}

// Missing keys, and lookups on non-objects, return one shared null value, so v["a"]["b"] is null
// when a is absent.
const JsonValue& JsonValue::operator[](const std::string& key) const {
  static const JsonValue kNone;
  for (const auto& [k, value] : members_)
    if (k == key) return value;
  return kNone;
}

std::string JsonValue::Text(int indent) const {
  const std::string pad(indent + 2, ' '), close(indent, ' ');
  switch (kind_) {
    case Kind::kNull:
      return "null";
    case Kind::kBool:
      return bool_ ? "true" : "false";
    case Kind::kNumber:
      // Infinities and NaN have no JSON form, so they are written as null and read back as null,
      // not as numbers.
      return std::isfinite(number_) ? CsvNumber(number_) : "null";
    case Kind::kString:
      return Quoted(string_);
    case Kind::kArray: {
      if (items_.empty()) return "[]";
      std::string out = "[";
      for (std::size_t i = 0; i < items_.size(); ++i)
        out += (i ? ",\n" : "\n") + pad + items_[i].Text(indent + 2);
      return out + "\n" + close + "]";
    }
    case Kind::kObject: {
      if (members_.empty()) return "{}";
      std::string out = "{";
      for (std::size_t i = 0; i < members_.size(); ++i)
        out += (i ? ",\n" : "\n") + pad + Quoted(members_[i].first) + ": " +
               members_[i].second.Text(indent + 2);
      return out + "\n" + close + "}";
    }
  }
  return "null";
}

JsonValue ParseJson(const std::string& text, const std::string& where) {
  return Parser(text, where).Document();
}

}  // namespace bl
