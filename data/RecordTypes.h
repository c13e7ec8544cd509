// The registry of table record types. Each record type belongs to a group (the namespace of the
// record classes: "DictTypes", "MetricsTypes", "L10nTypes") and names its table and its columns
// in declaration order, `id` first. The database manager creates, reads and writes tables
// through these descriptors.
//
//   RW_RECORD(MetricsTypes, stats) {
//       r.Column("stops", &MetricsTypes::stats::stops).Column("timestamp", &MetricsTypes::stats::timestamp);
//   }
//
// Registration order inside one source file is the order of definition of the group.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "data/DataManagerException.h"
#include "data/DataType.h"
#include "data/Sqlite.h"

namespace data {

struct ColumnInfo {
    std::string name;
    ColumnType type = ColumnType::Varchar;
    std::function<SqlValue(const DataType&)> get;
    std::function<void(DataType&, const SqlValue&)> set;
};

struct RecordTypeInfo {
    std::string nameSpace;  // the group
    std::string name;       // the table name
    std::type_index type = typeid(void);
    std::vector<ColumnInfo> columns;  // `id` first
    std::function<std::shared_ptr<DataType>()> create;

    const ColumnInfo* FindColumn(const std::string& column) const;
};

class RecordTypes {
public:
    // Adds a record type; a second type with the same group and name is a programming error.
    static RecordTypeInfo& Add(const std::string& nameSpace, const std::string& name, std::type_index type);
    // The record types of a group, in their order of registration.
    static std::vector<const RecordTypeInfo*> InNamespace(const std::string& nameSpace);
    static const RecordTypeInfo* Find(const std::string& nameSpace, const std::string& name);
    static const RecordTypeInfo* Find(std::type_index type);
    // The descriptor of T; fails with "Unknown data type '<T>'" when T was never registered.
    template <class T>
    static const RecordTypeInfo& Of() {
        if (const RecordTypeInfo* info = Find(typeid(T))) return *info;
        throw DataManagerException("Unknown data type '" + ReadableTypeName(typeid(T)) + "'");
    }
    static std::string ReadableTypeName(const std::type_info& type);
};

// All record types whose group equals `nameSpace` exactly, in their order of definition.
std::vector<const RecordTypeInfo*> GetTypesInNamespace(const std::string& nameSpace);

// Conversions between a column's member and SQL values.
template <class V>
SqlValue ToSql(const V& v) {
    if constexpr (std::is_same_v<V, std::string>)
        return v;
    else if constexpr (std::is_floating_point_v<V>)
        return static_cast<double>(v);
    else
        return static_cast<int64_t>(v);
}

int64_t SqlToInt(const SqlValue& value);
double SqlToReal(const SqlValue& value);
std::string SqlToText(const SqlValue& value);

template <class V>
void FromSql(V& member, const SqlValue& value) {
    if constexpr (std::is_same_v<V, std::string>)
        member = SqlToText(value);
    else if constexpr (std::is_floating_point_v<V>)
        member = static_cast<V>(SqlToReal(value));
    else
        member = static_cast<V>(SqlToInt(value));
}

template <class V>
constexpr ColumnType ColumnTypeOf() {
    static_assert(std::is_same_v<V, std::string> || std::is_arithmetic_v<V>, "unsupported column type");
    if constexpr (std::is_same_v<V, std::string>)
        return ColumnType::Varchar;
    else if constexpr (std::is_floating_point_v<V>)
        return ColumnType::Float;
    else
        return ColumnType::Integer;
}

// Builds the descriptor of record type T.
template <class T>
class Record {
public:
    Record(const std::string& nameSpace, const std::string& name)
        : info_(&RecordTypes::Add(nameSpace, name, typeid(T))) {
        static_assert(std::is_base_of_v<DataType, T>);
        info_->create = [] { return std::shared_ptr<DataType>(std::make_shared<T>()); };
        Column("id", &DataType::id);
    }

    template <class V, class C>
    Record& Column(const std::string& name, V C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        ColumnInfo c;
        c.name = name;
        c.type = ColumnTypeOf<V>();
        c.get = [member](const DataType& row) { return ToSql(static_cast<const T&>(row).*member); };
        c.set = [member](DataType& row, const SqlValue& v) { FromSql(static_cast<T&>(row).*member, v); };
        info_->columns.push_back(std::move(c));
        return *this;
    }

    // A column stored elsewhere than in a plain member (an element of an array, say).
    Record& Column(const std::string& name, ColumnType type, std::function<SqlValue(const T&)> get,
                   std::function<void(T&, const SqlValue&)> set) {
        ColumnInfo c;
        c.name = name;
        c.type = type;
        c.get = [get](const DataType& row) { return get(static_cast<const T&>(row)); };
        c.set = [set](DataType& row, const SqlValue& v) { set(static_cast<T&>(row), v); };
        info_->columns.push_back(std::move(c));
        return *this;
    }

private:
    RecordTypeInfo* info_;
};

}  // namespace data

#define RW_RECORD_CONCAT_INNER(a, b) a##b
#define RW_RECORD_CONCAT(a, b) RW_RECORD_CONCAT_INNER(a, b)

// Registers `Namespace::Type` as the record of table "Type" in group "Namespace"; the block
// receives `r`, a data::Record<Namespace::Type>, and adds the columns after `id`.
#define RW_RECORD(Namespace, Type) RW_RECORD_WITH_ID(Namespace, Type, __COUNTER__)
#define RW_RECORD_WITH_ID(Namespace, Type, id)                                        \
    static void RW_RECORD_CONCAT(rwRecord_, id)(::data::Record<Namespace::Type> & r); \
    namespace {                                                                       \
    const bool RW_RECORD_CONCAT(rwRecordRegistered_, id) = [] {                       \
        ::data::Record<Namespace::Type> r(#Namespace, #Type);                         \
        RW_RECORD_CONCAT(rwRecord_, id)(r);                                           \
        return true;                                                                  \
    }();                                                                              \
    }                                                                                 \
    static void RW_RECORD_CONCAT(rwRecord_, id)([[maybe_unused]] ::data::Record<Namespace::Type> & r)
