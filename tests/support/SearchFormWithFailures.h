#pragma once

#include "common/Failure.h"
#include "search/SearchForm.h"

// A view of a real window for the search procedures that passes everything through, except that it can
// refuse to set the results text, as a control that fails would.
class SearchFormWithFailures : public SearchForm {
public:
    explicit SearchFormWithFailures(SearchForm& form) : m_form(form) {}

    bool failResults = false;

    MessageBoxService& messages() override { return m_form.messages(); }
    bool programEnded() const override { return m_form.programEnded(); }
    QString searchText() const override { return m_form.searchText(); }
    void setSearchText(const QString& text) override { m_form.setSearchText(text); }
    void focusSearchText() override { m_form.focusSearchText(); }
    bool entireBibleSelected() const override { return m_form.entireBibleSelected(); }
    bool withinBookSelected() const override { return m_form.withinBookSelected(); }
    QString bookSelectorText() const override { return m_form.bookSelectorText(); }
    void setResultsText(const QString& text) override
    {
        if (failResults)
            throw Failure(QStringLiteral("Out of memory"));
        m_form.setResultsText(text);
    }
    void setResultsUtf8(QByteArray utf8) override
    {
        if (failResults)
            throw Failure(QStringLiteral("Out of memory"));
        m_form.setResultsUtf8(std::move(utf8));
    }
    void setMousePointer(int value) override { m_form.setMousePointer(value); }
    ScriptureStore& store() override { return m_form.store(); }
    EventPump& events() override { return m_form.events(); }

private:
    SearchForm& m_form;
};
