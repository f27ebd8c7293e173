// The print of the CV table, kept apart from the window's other code.

#include "decoders/lokomotiven_decoder.h"

#include "decoders/cv_table_print.h"
#include "platform/binding.h"
#include "platform/database.h"
#include "platform/grid.h"

using namespace Qt::StringLiterals;

void LokomotivenDecoder::mnuDatei_drucken_Click()
{
    // The rows are read through a clone, so the record the window shows stays current while they print.
    const bool printed = printCvTableWithDialog(this, CvTableKind::DecoderTable, m_grdCV->caption(), [this] {
        const auto rows = m_Data->recordset();
        if (!rows || !rows->isOpen())
            return QVector<CvPrintRow>();
        const auto clone = rows->clone();
        return cvRowsOfRecordset(*clone);
    });
    const auto rows = m_Data->recordset();
    if (printed && rows && rows->isOpen() && rows->recordCount() > 0)
        m_Data->moveFirst();
}
