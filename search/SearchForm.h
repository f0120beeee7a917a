// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "common/TrapEnvironment.h"
#include "platform/core/ResultsText.h"

#include <QByteArray>
#include <QString>

#include <memory>

class EventPump;
class RecordSet;
class ScriptureStore;

// What Start Searching and Clear Search touch on the main window, so that they run without one.
class SearchForm : public virtual TrapEnvironment {
public:
    virtual QString searchText() const = 0; // Text2
    virtual void setSearchText(const QString& text) = 0;
    virtual void focusSearchText() = 0;
    virtual bool entireBibleSelected() const = 0;         // Option1
    virtual bool withinBookSelected() const = 0;          // Option2
    virtual QString bookSelectorText() const = 0;         // cboBookTitle
    virtual void setResultsText(const QString& text) = 0; // Text1, replacing everything it held
    // The same from a text collected with its line index, which the box keeps as it is.
    virtual void setResults(ResultsText text) = 0;
    virtual void setMousePointer(int value) = 0;
    // The window's connection; throws Failure when it has been released.
    virtual ScriptureStore& store() = 0;
    virtual EventPump& events() = 0;
    // A new, closed result set of the data-access library.
    virtual std::unique_ptr<RecordSet> newRecordSet() = 0;
    // The most bytes of results text one search may collect (SearchProcedures::resultsLimit() unless a
    // test makes it small).
    virtual qsizetype resultsLimit() const;
};
