// The registry of table record types.
#include "data/RecordTypes.h"

#include <cxxabi.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <stdexcept>

namespace data {

namespace {
// Keeps the record type descriptors in one store shared by the whole program, finds them by group
// and name or by C++ type, and converts SQL values to integers, reals and text. Record
// constructors fill the store through Add. The vector owns the descriptors and the map only points
// at them, so both must be filled together.
struct Store {
    std::vector<std::unique_ptr<RecordTypeInfo>> all;  // in registration order
    std::map<std::type_index, RecordTypeInfo*> byType;
};
// Built on first use, so registrations that run during static initialization in other source files
// find it ready whatever the order of those files.
Store& TheStore() {
    static Store store;
    return store;
}
}  // namespace

const ColumnInfo* RecordTypeInfo::FindColumn(const std::string& column) const {
    for (const ColumnInfo& c : columns)
        if (c.name == column) return &c;
    return nullptr;
}

RecordTypeInfo& RecordTypes::Add(const std::string& nameSpace, const std::string& name,
                                 std::type_index type) {
    Store& store = TheStore();
    if (Find(nameSpace, name) || store.byType.count(type))
        throw std::logic_error("record type " + nameSpace + "::" + name + " registered twice");
    auto info = std::make_unique<RecordTypeInfo>();
    info->nameSpace = nameSpace;
    info->name = name;
    info->type = type;
    // Taken before the move empties `info`. The address stays valid as the vector grows, because
    // each descriptor has its own heap block.
    RecordTypeInfo* raw = info.get();
    store.all.push_back(std::move(info));
    store.byType[type] = raw;
    return *raw;
}

std::vector<const RecordTypeInfo*> RecordTypes::InNamespace(const std::string& nameSpace) {
    std::vector<const RecordTypeInfo*> out;
    for (const auto& info : TheStore().all)
        if (info->nameSpace == nameSpace) out.push_back(info.get());
    return out;
}

const RecordTypeInfo* RecordTypes::Find(const std::string& nameSpace, const std::string& name) {
    for (const auto& info : TheStore().all)
        if (info->nameSpace == nameSpace && info->name == name) return info.get();
    return nullptr;
}

const RecordTypeInfo* RecordTypes::Find(std::type_index type) {
    auto& byType = TheStore().byType;
    auto it = byType.find(type);
    return it == byType.end() ? nullptr : it->second;
}

std::string RecordTypes::ReadableTypeName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, hence the free below, which also accepts the
    // null of a failed call.
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = (status == 0 && demangled) ? demangled : type.name();
    std::free(demangled);
    return out;
}

std::vector<const RecordTypeInfo*> GetTypesInNamespace(const std::string& nameSpace) {
    return RecordTypes::InNamespace(nameSpace);
}

int64_t SqlToInt(const SqlValue& value) {
    if (const auto* i = std::get_if<int64_t>(&value)) return *i;
    if (const auto* d = std::get_if<double>(&value)) {
        if (!(*d == *d)) return 0;  // NaN
        // Casting a double beyond the int64_t range is undefined, so large values clamp: 1e19
        // gives INT64_MAX. Smaller ones lose their fraction, 3.9 giving 3.
        if (*d >= 9.2e18) return INT64_MAX;
        if (*d <= -9.2e18) return INT64_MIN;
        return static_cast<int64_t>(*d);
    }
    // Reads the leading decimal digits only: "12abc" gives 12 and "abc" gives 0.
    if (const auto* s = std::get_if<std::string>(&value)) return std::strtoll(s->c_str(), nullptr, 10);
    return 0;
}

double SqlToReal(const SqlValue& value) {
    if (const auto* d = std::get_if<double>(&value)) return *d;
    if (const auto* i = std::get_if<int64_t>(&value)) return static_cast<double>(*i);
    if (const auto* s = std::get_if<std::string>(&value)) return std::strtod(s->c_str(), nullptr);
    return 0;
}

std::string SqlToText(const SqlValue& value) {
    if (const auto* s = std::get_if<std::string>(&value)) return *s;
    if (const auto* i = std::get_if<int64_t>(&value)) return std::to_string(*i);
    // std::to_string writes six decimals, so 2.5 becomes "2.500000".
    if (const auto* d = std::get_if<double>(&value)) return std::to_string(*d);
    return {};
}

}  // namespace data
