#include "layout/ColumnSelecter.h"

#include "layout/Column.h"

namespace Vantri {

CColumnRect::CColumnRect(CColumn* column, const CRect& rect) : m_column(column), m_rect(rect) {}

} // namespace Vantri
