#include "export/ExportProcedures.h"

#include "export/ExportForm.h"

namespace ExportProcedures {

void saveResultsAsTextFile(ExportForm&)
{
}

void copyResultsToClipboard(ExportForm&)
{
}

} // namespace ExportProcedures
