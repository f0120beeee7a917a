// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QLocale>
#include <QStringList>
#include <QTranslator>

#include <memory>

// Qt's own texts in the user's language: the buttons of the message boxes ("OK"), the save dialog's
// labels and buttons. The program's own texts (captions, messages, the dialog's title) are not
// translated: they are no part of Qt's catalogue.
namespace QtTranslations {

// The folders Qt's catalogues are looked for in, in order: Qt's own (on Debian, where
// qt6-translations-l10n puts qtbase_*.qm), then "translations" beside the executable.
QStringList folders();

// Loads Qt's catalogue ("qtbase_<language>.qm") for the first of the locale's languages that has one, from
// the first of `folders` that holds it, and installs it in the application. Returns the translator, which
// stays installed as long as it lives; null when no folder holds a catalogue for the locale (Qt's texts
// then stay English).
std::unique_ptr<QTranslator> install(const QLocale& locale, const QStringList& folders);

} // namespace QtTranslations
