// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "platform/core/ResultsText.h"

#include <QMimeData>

// The results box's selection as the primary selection offers it: plain text, each line end "\n", made
// from the box's text when a program asks for it rather than when the selection is made, so that
// selecting a long text costs no more than a short one. It keeps the text it was made from (a copy
// shares it), so a later assignment to the box does not change it.
class ResultsSelectionData : public QMimeData {
    Q_OBJECT
public:
    ResultsSelectionData(ResultsText text, int start, int end);

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    ResultsText m_text;
    int m_start;
    int m_end;
};
