// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "harness/OwnServer.h"
#include "harness/OwnXServer.h"

#include <QString>

#include <memory>

// The bench's own X server (Xvfb), 1280 x 1024. With LUMENQUILL_BENCH_DISPLAY set ("N" or "N-M") it
// takes the first display number of that range that is free, so that benches given different ranges run
// side by side; otherwise the first free one. display() is empty when none started (problem() says why).
class BenchXServer {
public:
    BenchXServer();
    const QString& display() const { return m_display; }
    const QString& problem() const { return m_problem; }

private:
    std::unique_ptr<OwnServer> m_ranged;
    std::unique_ptr<OwnXServer> m_any;
    QString m_display;
    QString m_problem;
};
