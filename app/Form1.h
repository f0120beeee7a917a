// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "export/ExportForm.h"
#include "platform/core/ApplicationObject.h"
#include "platform/core/CommonDialog.h"
#include "platform/core/Services.h"
#include "platform/widgets/WindowPointer.h"
#include "search/SearchForm.h"

#include <QBasicTimer>
#include <QWidget>

#include <memory>

class PushButton;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class RecordSet;
class ResultsBox;
class ScriptureStore;
class SkinFramework;
class StoreBackend;

// The main window: its controls (object names are the designer names), its event procedures and the
// window's part of start-up and shutdown. The search and export procedures run through the
// SearchForm and ExportForm views of it.
class Form1 : public QWidget, public SearchForm, public ExportForm {
    Q_OBJECT
public:
    Form1(Platform& platform, ApplicationObject& application);
    ~Form1() override;

    // Start-up, raised once before the window is first shown. When it ends the program (no database
    // file), programEnded() is true afterwards and the window must not be shown.
    void Form_Load();
    // Shutdown: closes and releases the connection, lets events run twice and ends the program.
    void Form_QueryUnload();

    void PushButton1_Click();
    void PushButton9_Click();
    void PushButton2_Click();
    void PushButton18_Click();
    void PushButton12_Click();

    // Pointer feedback: over a push button, and over the background or a frame.
    void PushButtonHover();
    void BackgroundMouseMove();

    // The backend the store opens bible.mdb through at start-up (the standard one unless a test gives
    // another, such as one that fails chosen calls). Takes effect at the next Form_Load.
    void useStoreBackend(std::shared_ptr<StoreBackend> backend) { m_storeBackend = std::move(backend); }

    // Centres the window in its screen's available area, keeping the title bar on the screen when the
    // window is larger (WindowPlacement).
    void centreOnScreen();

    int mousePointer() const { return m_pointer.value(); }
    WindowPointer& pointer() { return m_pointer; }

    // TrapEnvironment, SearchForm, ExportForm
    MessageBoxService& messages() override { return m_platform.messages; }
    bool programEnded() const override { return m_platform.program.ended(); }
    QString searchText() const override;
    void setSearchText(const QString& text) override;
    void focusSearchText() override;
    bool entireBibleSelected() const override;
    bool withinBookSelected() const override;
    QString bookSelectorText() const override;
    void setResultsText(const QString& text) override;
    void setResults(ResultsText text) override;
    QString resultsText() const override;
    void setMousePointer(int value) override { m_pointer.setValue(value); }
    ScriptureStore& store() override;
    EventPump& events() override { return m_platform.events; }
    CommonDialog& commonDialog() override { return m_commonDialog1; }
    ClipboardService& clipboard() override { return m_platform.clipboard; }
    FileService& files() override { return m_platform.files; }
    std::unique_ptr<RecordSet> newRecordSet() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void wireEvents();
    void FillBookList();
    void SetApplicationTitle();
    void VisitHomePage();

    Platform& m_platform;
    ApplicationObject& m_application;
    WindowPointer m_pointer;
    CommonDialog m_commonDialog1;
    SkinFramework* m_skinFramework1 = nullptr;
    // Whether what the first search needs of the desktop's themes is asked for (after the first paint).
    bool m_themesPrepared = false;
    QBasicTimer m_prepareThemes;
    std::shared_ptr<StoreBackend> m_storeBackend;
    std::unique_ptr<ScriptureStore> m_scriptureStore;

    QGroupBox* m_frame2 = nullptr;
    QLineEdit* m_text2 = nullptr;
    QGroupBox* m_frame1 = nullptr;
    QRadioButton* m_option1 = nullptr;
    QRadioButton* m_option2 = nullptr;
    QComboBox* m_cboBookTitle = nullptr;
    PushButton* m_pushButton1 = nullptr;
    ResultsBox* m_text1 = nullptr;
    PushButton* m_pushButton2 = nullptr;
    PushButton* m_pushButton18 = nullptr;
    PushButton* m_pushButton9 = nullptr;
    PushButton* m_pushButton12 = nullptr;
};
