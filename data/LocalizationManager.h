// The localization service (G.O.L10n): picks the language once at start and answers text
// requests by localized table and id, or by key for the `Generic` table, caching every answer.
// It reads the localized database through the DataManager on its own object (group
// "L10nTypes"), or through the one given to UseDataManager.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/DataBehaviour.h"
#include "data/DataManager.h"
#include "data/L10nTypes.h"
#include "data/RecordTypes.h"
#include "data/SystemLanguage.h"

class LocalizationManagerException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A system language that is shown in another language.
struct LangSubstitute {
    std::string name;
    SystemLanguage invalidLanguage = SystemLanguage::Unknown;
    SystemLanguage validLanguage = SystemLanguage::English;
};

class LocalizationManager : public L10nServiceBase {
public:
    // Scene fields.
    SystemLanguage defaultLanguage = SystemLanguage::English;
    bool useDefaultLanguage = false;
    std::vector<SystemLanguage> supportedLanguages = {SystemLanguage::English, SystemLanguage::Russian};
    std::vector<LangSubstitute> invalidLanguages;

    // The device's language and the language in use.
    SystemLanguage syslang = SystemLanguage::Unknown;
    std::string systemLanguage;
    SystemLanguage loclang = SystemLanguage::English;
    std::string localizationLanguage = LanguageName(SystemLanguage::English);

    // Answers by table name and id, and by `Generic` key.
    std::map<std::string, std::map<int, std::string>> localeText;
    std::map<std::string, std::string> genericKeyText;

    void Start() override { ChooseLanguage(); }
    // Reads the device language (engine::Device::Language(), which `--lang` overrides) and fixes
    // the language in use.
    void ChooseLanguage();
    SystemLanguage lang() const { return loclang; }

    void UseDataManager(DataManager* manager) { dataManager_.Reset(manager); }
    DataManager& Data();

    // Text of row `id` of table T in the language in use.
    template <class T>
    std::string GetText(int id) {
        const data::RecordTypeInfo& type = data::RecordTypes::Of<T>();
        if (const std::string* cached = CachedText(type.name, id)) return *cached;
        std::shared_ptr<T> row = Data().GetRowData<T>(id);
        return Remember(type.name, id, LanguageText(type, *row));
    }
    // The same, but a table without a column for the language gives none and isExist false.
    template <class T>
    std::optional<std::string> GetText(int id, bool& isExist) {
        const data::RecordTypeInfo& type = data::RecordTypes::Of<T>();
        if (const std::string* cached = CachedText(type.name, id)) {
            isExist = true;
            return *cached;
        }
        std::shared_ptr<T> row = Data().GetRowData<T>(id);
        isExist = type.FindColumn(localizationLanguage) != nullptr;
        if (!isExist) return std::nullopt;
        return Remember(type.name, id, LanguageText(type, *row));
    }
    // The text of a random row of T (not cached).
    template <class T>
    std::string GetText() {
        const data::RecordTypeInfo& type = data::RecordTypes::Of<T>();
        auto rows = Data().GetTableData<T>();
        return LanguageText(
            type, *PickRandom(type, std::vector<std::shared_ptr<DataType>>(rows.begin(), rows.end())));
    }
    template <class T>
    int GetRowsNumber() {
        return static_cast<int>(Data().GetTableData<T>().size());
    }

    std::string GetText(int id) { return GetText<L10nTypes::Generic>(id); }
    std::string GetText(const std::string& key);
    // The text parsed as a JSON array, one text per element (the flag only selects this form).
    std::vector<std::string> GetText(int id, bool asArray);
    std::vector<std::string> GetText(const std::string& key, bool asArray);

    // How the text components reach the hub's localization service; the hub installs it.
    using HubLookup = std::function<LocalizationManager*()>;
    static void SetHubLookup(HubLookup lookup);
    static LocalizationManager* FromHub();

private:
    const std::string* CachedText(const std::string& table, int id) const;
    const std::string& Remember(const std::string& table, int id, std::string text);
    std::string LanguageText(const data::RecordTypeInfo& type, const DataType& row) const;
    static std::shared_ptr<DataType> PickRandom(const data::RecordTypeInfo& type,
                                                const std::vector<std::shared_ptr<DataType>>& rows);
    static std::vector<std::string> ToArray(const std::string& text);

    engine::Ref<DataManager> dataManager_;
};
