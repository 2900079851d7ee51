/*
 * Keeps a Text component showing the table's entry for its key. Awake settles the component and
 * the key, Start subscribes and shows the text, and each language change runs Refresh again.
 */
#include "game/tables/LocalizationText.h"

#include "engine/template/ComponentRegistry.h"
#include "game/tables/LanguagesTable.h"

void LocalizationText::RegisterType() {
    eng::ComponentRegistry::Instance()
        .Register<LocalizationText>("LocalizationText")
        .Field("key", &LocalizationText::key)
        .Field("text", &LocalizationText::text);
}

void LocalizationText::Awake() {
    if (!text) text = GetComponent<eng::Text>();
    // The component's initial text serves as the key, read here before Refresh overwrites it.
    if (key.empty() && text) key = text->text;
}

void LocalizationText::Start() {
    _table = &LanguagesTable::Instance();
    // Invoke runs over a snapshot, so this handler can still be called after Remove; the reference
    // check covers that.
    handler = _table->OnLanguageChange.Add([self = eng::Ref<LocalizationText>(this)] {
        if (self) self->Refresh();
    });
    Refresh();
}

void LocalizationText::OnDestroy() {
    if (_table) _table->OnLanguageChange.Remove(handler);
}

void LocalizationText::Refresh() {
    if (!key.empty() && text && _table) text->text = _table->Name(key);
}
