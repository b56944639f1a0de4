// One load-then-save check for a settings page over all its fields: each field gets its own value,
// the page loads, the settings are changed behind its back, the page saves, and every value must
// come back. Each check box is also switched on alone, so a box saved into a neighbour's field shows.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "app/settings/field_table.h"

namespace vorlane::testing {

using FieldValue = std::variant<bool, int64_t, double, std::string>;

// One of the page's fields with the value it carries through the page.
struct PageField {
  const char* name;  // the settings field
  FieldValue value;
  // One of a few options (radio buttons): keeps its value when the check boxes are switched on one
  // by one, and may share its value with another choice.
  bool choice = false;
};

inline void PrintTo(const FieldValue& value, std::ostream* os) {
  std::visit(
      [os](const auto& v) {
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>) {
          *os << '"' << v << '"';
        } else {
          *os << std::boolalpha << v;
        }
      },
      value);
}

inline std::string Printed(const FieldValue& value) {
  std::ostringstream os;
  PrintTo(value, &os);
  return os.str();
}

inline void PrintTo(const PageField& field, std::ostream* os) {
  *os << field.name << " = ";
  PrintTo(field.value, os);
}

// Writes the value into the named field; false when the field's type does not take it.
inline bool PutField(Settings& settings, const FieldInfo& info, const FieldValue& value) {
  return std::visit(
      [&value](auto* ref) {
        using T = std::remove_pointer_t<decltype(ref)>;
        if constexpr (std::is_same_v<T, bool>) {
          if (const bool* v = std::get_if<bool>(&value)) return *ref = *v, true;
        } else if constexpr (std::is_integral_v<T>) {
          if (const int64_t* v = std::get_if<int64_t>(&value)) return *ref = static_cast<T>(*v), true;
        } else if constexpr (std::is_floating_point_v<T>) {
          if (const double* v = std::get_if<double>(&value)) return *ref = static_cast<T>(*v), true;
        } else if constexpr (std::is_same_v<T, std::string>) {
          if (const std::string* v = std::get_if<std::string>(&value)) return *ref = *v, true;
        }
        return false;
      },
      info.Ref(settings));
}

inline FieldValue ReadField(Settings& settings, const FieldInfo& info) {
  return std::visit(
      [](auto* ref) -> FieldValue {
        using T = std::remove_pointer_t<decltype(ref)>;
        if constexpr (std::is_same_v<T, bool>) {
          return *ref;
        } else if constexpr (std::is_integral_v<T>) {
          return static_cast<int64_t>(*ref);
        } else if constexpr (std::is_floating_point_v<T>) {
          return static_cast<double>(*ref);
        } else if constexpr (std::is_same_v<T, std::string>) {
          return *ref;
        } else {
          return std::string("(not a plain field)");
        }
      },
      info.Ref(settings));
}

// Another value of the same type.
inline FieldValue OtherValue(const FieldValue& value) {
  return std::visit(
      [](const auto& v) -> FieldValue {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, bool>) {
          return !v;
        } else if constexpr (std::is_same_v<T, std::string>) {
          return v + "~";
        } else {
          return v + 1;
        }
      },
      value);
}

inline bool SameValue(const FieldValue& a, const FieldValue& b) {
  if (const double* x = std::get_if<double>(&a); x != nullptr && std::holds_alternative<double>(b)) {
    return std::fabs(*x - std::get<double>(b)) < 1e-7;  // dates pass through clock times
  }
  return a == b;
}

// loadThenSave loads a new page from the settings, calls changeBehindThePage, then saves the page.
inline void ExpectEveryFieldComesBack(Settings& settings, const std::vector<PageField>& fields,
                                      const std::function<void(const std::function<void()>&)>& loadThenSave) {
  std::set<std::string> seen;
  for (const PageField& field : fields) {
    if (FindField(field.name) == nullptr) ADD_FAILURE() << "no such field: " << field.name;
    if (!field.choice && !std::holds_alternative<bool>(field.value) && !seen.insert(Printed(field.value)).second) {
      ADD_FAILURE() << field.name << " shares its value with another field: " << Printed(field.value);
    }
  }
  auto run = [&](const std::string& pass, const std::vector<FieldValue>& values) {
    SCOPED_TRACE(pass);
    for (size_t i = 0; i < fields.size(); ++i) {
      if (const FieldInfo* info = FindField(fields[i].name); info != nullptr && !PutField(settings, *info, values[i])) {
        ADD_FAILURE() << fields[i].name << " does not take " << Printed(values[i]);
      }
    }
    loadThenSave([&] {
      for (size_t i = 0; i < fields.size(); ++i) {
        if (const FieldInfo* info = FindField(fields[i].name)) PutField(settings, *info, OtherValue(values[i]));
      }
    });
    for (size_t i = 0; i < fields.size(); ++i) {
      const FieldInfo* info = FindField(fields[i].name);
      if (info == nullptr) continue;
      const FieldValue saved = ReadField(settings, *info);
      EXPECT_TRUE(SameValue(saved, values[i]))
          << fields[i].name << " saved " << Printed(saved) << ", loaded " << Printed(values[i]);
    }
  };
  std::vector<FieldValue> values;
  for (const PageField& field : fields) values.push_back(field.value);
  run("as listed", values);
  for (size_t on = 0; on < fields.size(); ++on) {
    if (fields[on].choice || !std::holds_alternative<bool>(fields[on].value)) continue;
    for (size_t i = 0; i < fields.size(); ++i) {
      if (!fields[i].choice && std::holds_alternative<bool>(fields[i].value)) values[i] = (i == on);
    }
    run(std::string("only ") + fields[on].name + " on", values);
  }
}

}  // namespace vorlane::testing
