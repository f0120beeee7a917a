#include "app/ApplySkin.h"

void ApplySkin(QWidget&, const QString&)
{
}
