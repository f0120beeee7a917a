// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "support/FaultPlan.h"

#include "common/Failure.h"

namespace {

// Decides which operations fail and counts them. Store operations are translated to the backend's
// own kinds and left to FailingBackend, which does the counting; the others are counted in
// m_calls, and window statements in m_lineCalls. Faults are asked for relative to the present but
// stored as totals, so the count so far is added to nth.
std::optional<FailingBackend::Call> storeCall(FaultPlan::Op op)
{
    using Op = FaultPlan::Op;
    using Call = FailingBackend::Call;
    switch (op) {
    case Op::StoreOpen:
        return Call::Open;
    case Op::OpenStatement:
        return Call::OpenStatement;
    case Op::AtEnd:
        return Call::AtEnd;
    case Op::MoveNext:
        return Call::MoveNext;
    case Op::FieldValue:
        return Call::Value;
    case Op::CloseStatement:
        return Call::CloseStatement;
    case Op::CloseDatabase:
        return Call::CloseDatabase;
    default:
        return std::nullopt;
    }
}

} // namespace

void FaultPlan::failAt(Op op, int nth, int count, const QString& description,
                       std::optional<Statement::Shape> shape)
{
    if (const auto call = storeCall(op))
        m_store->failAt(*call, m_store->calls(*call, shape) + nth, shape, count, description);
    else
        m_faults.push_back({op, calls(op) + nth, count, description});
}

void FaultPlan::failLine(int line, int nth, const QString& description)
{
    m_lineFaults.push_back({line, m_lineCalls[line] + nth, description});
}

void FaultPlan::checkLine(int line)
{
    const int n = ++m_lineCalls[line];
    for (const LineFault& fault : m_lineFaults) {
        // Matches a single run of the line; line faults have no count to stretch them.
        if (fault.line == line && fault.nth == n)
            throw Failure(fault.description);
    }
}

void FaultPlan::reset()
{
    m_faults.clear();
    m_lineFaults.clear();
    m_lineCalls.clear();
    // Zeroed and not cleared, because the vector is indexed by operation and must keep its size.
    std::fill(m_calls.begin(), m_calls.end(), 0);
    m_store->reset();
}

int FaultPlan::calls(Op op) const
{
    if (const auto call = storeCall(op))
        return m_store->calls(*call);
    return m_calls[static_cast<std::size_t>(op)];
}

void FaultPlan::check(Op op)
{
    const int n = ++m_calls[static_cast<std::size_t>(op)];
    for (const Fault& fault : m_faults) {
        if (fault.op == op && n >= fault.nth && (fault.count < 0 || n < fault.nth + fault.count))
            throw Failure(fault.description);
    }
}

void inject(FaultPlan& plan, const Fault& fault)
{
    // When an operation is given, line is ignored; without one, count and shape are.
    if (fault.op)
        plan.failAt(*fault.op, fault.nth, fault.count, QStringLiteral("Injected failure"), fault.shape);
    else
        plan.failLine(fault.line, fault.nth);
}
