// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QString>

// The application title made from the product name: cut at the last space at least once, and again
// while it is longer than 40 characters. Throws Failure when there is no space left to cut at.
QString applicationTitleFrom(const QString& productName);
