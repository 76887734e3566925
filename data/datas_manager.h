#pragma once
// DatasManager: the data tables and the system configuration.
//
// Init() loads the five tables from the resource folder "datas" once at start-up,
// sorts each by ID and indexes it by ID (and by name where the game looks rows
// up by name). The configuration is a list of static settings with built-in
// defaults (config_settings.h), never changed while the game runs.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "data/config_settings.h"
#include "data/dict.h"
#include "data/json.h"
#include "data/share.h"
#include "data/table_records.h"

// A table that cannot be read: names the file and, for broken text, the offset.
class DataTableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DatasManager : public Object {
    SG_REFLECT_DESCRIBED(DatasManager, Object, true)

public:
    template <class T>
    using Rows = std::vector<std::shared_ptr<T>>;

#define SG_DECLARE_SETTING_(type, name, ...) static type name;
    SG_CONFIG_SETTINGS(SG_DECLARE_SETTING_)
#undef SG_DECLARE_SETTING_

    // ---- Tables (filled by Init)
    static inline std::optional<Dict<std::string, std::string>> jsonCodes;  // only during Init
    static inline Rows<GongshiData> GongshiDatas;
    static inline Dict<int32_t, std::shared_ptr<GongshiData>> GongshiDatasById;
    static inline Rows<ItemData> ItemDatas;
    static inline Dict<int32_t, std::shared_ptr<ItemData>> ItemDatasById;
    static inline Dict<std::string, std::shared_ptr<ItemData>> ItemDatasByName;
    static inline Rows<RoleData> RoleDatas;
    static inline Dict<int32_t, std::shared_ptr<RoleData>> RoleDatasById;
    static inline Dict<std::string, std::shared_ptr<RoleData>> RoleDatasByName;
    static inline Rows<SignData> SignDatas;
    static inline Dict<int32_t, std::shared_ptr<SignData>> SignDatasById;
    static inline Rows<WujiangData> WujiangDatas;
    static inline Dict<int32_t, std::shared_ptr<WujiangData>> WujiangDatasById;
    static inline Rows<ItemData> itemDatasByRate;  // every item repeated Rate times
    static inline std::vector<std::string> roleNames;  // shuffled in place by the board

    // Loads and indexes every table. A table that cannot be read fails with a
    // DataTableError; a missing table file is an empty table.
    static void Init();

    // The class name a table resource maps to: the first opening parenthesis
    // through the last closing one (ASCII or full width) becomes "Data".
    static std::string tableClassName(std::string_view resourceName);

    // The rows of the table of TData, by ascending ID (only during Init).
    template <class TData>
    static Rows<TData> gets() {
        return decodeTable<TData>(TData::staticType().fullName);
    }
    template <class TData>
    static Dict<int32_t, std::shared_ptr<TData>> getsById(const Rows<TData>& datas) {
        Dict<int32_t, std::shared_ptr<TData>> d;
        for (const auto& row : datas) d.set(row->ID, row);
        return d;
    }
    template <class TData>
    static Dict<std::string, std::shared_ptr<TData>> getsByName(const Rows<TData>& datas) {
        Dict<std::string, std::shared_ptr<TData>> d;
        for (const auto& row : datas) d.set(row->Name, row);
        return d;
    }
    template <class TData>
    static Dict<int32_t, Rows<TData>> getsByIntKey(const std::string& keyName, const Rows<TData>& datas) {
        return groupBy<TData, int32_t>(keyName, datas);
    }
    template <class TData>
    static Dict<std::string, Rows<TData>> getsByStrKey(const std::string& keyName, const Rows<TData>& datas) {
        return groupBy<TData, std::string>(keyName, datas);
    }
    // One entry per value of TType, in value order, with the rows whose field
    // "Type" holds it; a row whose value has no name fails with the missing-key error.
    template <class TType, class TData>
    static Dict<TType, Rows<TData>> getsByType(const Rows<TData>& datas) {
        Dict<TType, Rows<TData>> d;
        for (int64_t v : enumValuesInOrder(typeOf<TType>())) d.set(static_cast<TType>(v), {});
        const MemberInfo& m = field(TData::staticType(), "Type", typeOf<TType>());
        for (const auto& row : datas) d.at(m.ref<TType>(*row)).push_back(row);
        return d;
    }
    template <class TType, class TData>
    static Dict<TType, Dict<std::string, std::shared_ptr<TData>>> getsByTypeName(const Rows<TData>& datas) {
        Dict<TType, Dict<std::string, std::shared_ptr<TData>>> d;
        for (int64_t v : enumValuesInOrder(typeOf<TType>())) d.set(static_cast<TType>(v), {});
        const MemberInfo& m = field(TData::staticType(), "Type", typeOf<TType>());
        for (const auto& row : datas) d.at(m.ref<TType>(*row)).set(row->Name, row);
        return d;
    }
    // The rows split into chains linked by the integer field `nextName` (the ID
    // of the next row; 0 or less ends a chain), chains ordered by their first ID.
    // A link to a missing row or back into a chain ends the chain there.
    template <class TData>
    static std::vector<Rows<TData>> getsByNext(const std::string& nextName, const Rows<TData>& datas) {
        const MemberInfo& m = field(TData::staticType(), nextName, typeOf<int32_t>());
        std::vector<int32_t> ids, nexts;
        for (const auto& row : datas) {
            ids.push_back(row->ID);
            nexts.push_back(m.ref<int32_t>(*row));
        }
        std::vector<std::vector<size_t>> chains = chainIndexes(ids, nexts);
        std::vector<Rows<TData>> out;
        for (const auto& chain : chains) {
            Rows<TData>& rows = out.emplace_back();
            for (size_t i : chain) rows.push_back(datas[i]);
        }
        std::stable_sort(out.begin(), out.end(), [](const Rows<TData>& a, const Rows<TData>& b) { return sortById(a, b) < 0; });
        return out;
    }

    static int sortById(const Data& data1, const Data& data2) { return (data1.ID > data2.ID) - (data1.ID < data2.ID); }
    template <class TData>
    static int sortById(const Rows<TData>& datas1, const Rows<TData>& datas2) {
        return sortById(*datas1[0], *datas2[0]);
    }

    static void describeMembers(refl::ClassBuilder<DatasManager>& b);

private:
    // The public field of that name and type, or a failure naming it.
    static const MemberInfo& field(const TypeInfo& type, const std::string& name, const TypeInfo& valueType);
    static std::vector<int64_t> enumValuesInOrder(const TypeInfo& e);
    static std::vector<std::vector<size_t>> chainIndexes(const std::vector<int32_t>& ids, const std::vector<int32_t>& nexts);
    // Decodes a table text; `rows` is a Rows<T> of the given element type.
    static void decodeRows(const std::string& className, const TypeInfo& listType, void* rows);
    static void applyDeployment();

    template <class TData, class K>
    static Dict<K, Rows<TData>> groupBy(const std::string& keyName, const Rows<TData>& datas) {
        const MemberInfo& m = field(TData::staticType(), keyName, typeOf<K>());
        Dict<K, Rows<TData>> d;
        for (const auto& row : datas) {
            const K& k = m.ref<K>(*row);
            Rows<TData>* list = d.find(k);
            if (!list) list = &d.set(k, {});
            list->push_back(row);
        }
        return d;
    }

    template <class TData>
    static Rows<TData> decodeTable(const std::string& className) {
        Rows<TData> rows;
        decodeRows(className, typeOf<Rows<TData>>(), &rows);
        std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return sortById(*a, *b) < 0; });
        return rows;
    }
};
