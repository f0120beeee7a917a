// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "search/SearchForm.h"
#include "store/ConnectionText.h"
#include "store/RecordSet.h"
#include "store/ScriptureStore.h"
#include "support/FakePlatform.h"

#include <QString>

#include <memory>

// The window as the search procedures see it, without a window: the controls are plain values, the
// connection is opened on the bible.mdb in the given folder, and the platform is the recording double.
class SearchFormDouble : public SearchForm {
public:
    explicit SearchFormDouble(const QString& folder) { m_store.Open(ConnectionText::forFolder(folder)); }

    FakePlatform fake;
    QString text2;
    QString text1;
    bool option2 = false; // Option1 otherwise
    QString book;
    int pointer = 0;
    qsizetype limit = -1; // the results limit; -1: the program's own

    MessageBoxService& messages() override { return fake.messages; }
    bool programEnded() const override { return fake.program.ended(); }
    QString searchText() const override { return text2; }
    void setSearchText(const QString& text) override { text2 = text; }
    void focusSearchText() override {}
    bool entireBibleSelected() const override { return !option2; }
    bool withinBookSelected() const override { return option2; }
    QString bookSelectorText() const override { return book; }
    void setResultsText(const QString& text) override { text1 = text; }
    void setResults(ResultsText text) override { text1 = text.results(); }
    void setMousePointer(int value) override { pointer = value; }
    ScriptureStore& store() override { return m_store; }
    EventPump& events() override { return fake.events; }
    std::unique_ptr<RecordSet> newRecordSet() override { return std::make_unique<RecordSet>(); }
    qsizetype resultsLimit() const override { return limit < 0 ? SearchForm::resultsLimit() : limit; }

private:
    ScriptureStore m_store;
};
