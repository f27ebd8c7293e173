/*
 * Adapts a GridRowSource to a Qt table model: columns come from GridColumn settings, rows from the
 * source, with an optional add-new line after the last row. resolveFields maps each column to a
 * source field index in m_fields and runs again whenever the columns or the source change.
 * m_rowCount caches the source's row count and is updated only between matching begin/end calls,
 * in the reset and insert handlers. Row colours come from a callback whose results are cached per
 * row in m_styles and dropped on resets, row changes and refreshRowStyles. Edits go through
 * setData, which writes to the source or appends a row and reports exceptions through editFailed.
 */
#include "platform/grid_model.h"

#include "platform/error.h"

QVariant GridRowRef::value(const QString &field) const
{
    const int f = m_source->fieldIndex(field);
    // An unknown field gives an invalid value without asking the source.
    return f < 0 ? QVariant() : m_source->value(m_row, f);
}

GridModel::GridModel(QObject *parent) : QAbstractTableModel(parent) {}

void GridModel::setSource(GridRowSource *source)
{
    // The reset spans the whole switch, so views never pair old rows with the new source.
    beginResetModel();
    // Dropping the old connections keeps a previous source from driving this model.
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_source = source;
    if (source) {
        // A removed row is shown by a full reset, just like a reset of all rows.
        m_connections << connect(source, &GridRowSource::rowsReset, this, &GridModel::onReset)
                      << connect(source, &GridRowSource::rowInserted, this, &GridModel::onInserted)
                      << connect(source, &GridRowSource::rowChanged, this, &GridModel::onChanged)
                      << connect(source, &GridRowSource::rowRemoved, this, &GridModel::onReset)
                      << connect(source, &QObject::destroyed, this, [this] { setSource(nullptr); });
    }
    endRowsReset();
}

void GridModel::setColumns(const QVector<GridColumn> &columns)
{
    // A changed column count needs a reset because views keep the count; with the same count,
    // header and data change signals suffice.
    if (columns.size() != m_columns.size()) {
        beginResetModel();
        m_columns = columns;
        resolveFields();
        endResetModel();
        emit resetDone();
        return;
    }
    m_columns = columns;
    resolveFields();
    if (!m_columns.isEmpty()) {
        emit headerDataChanged(Qt::Horizontal, 0, int(m_columns.size()) - 1);
        // Rows are checked first because with no rows index(rowCount() - 1, ...) would be invalid.
        if (rowCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, int(m_columns.size()) - 1));
    }
}

void GridModel::updateColumn(int column, const GridColumn &settings)
{
    if (column < 0 || column >= m_columns.size())
        return;
    m_columns[column] = settings;
    // Every column is resolved again, since the new settings may name a different field.
    resolveFields();
    emit headerDataChanged(Qt::Horizontal, column, column);
    if (rowCount() > 0)
        emit dataChanged(index(0, column), index(rowCount() - 1, column));
}

int GridModel::sourceField(int column) const
{
    return column >= 0 && column < m_fields.size() ? m_fields[column] : -1;
}

void GridModel::resolveFields()
{
    m_fields.resize(m_columns.size());
    for (int c = 0; c < m_columns.size(); ++c) {
        // Without a source each column maps to -1, so its cells are empty and not editable.
        if (!m_source)
            m_fields[c] = -1;
        else if (m_columns[c].field.isEmpty())
            m_fields[c] = c < m_source->fieldCount() ? c : -1; // array mode: the column's own index
        else
            m_fields[c] = m_source->fieldIndex(m_columns[c].field);
    }
}

void GridModel::setRowStyleCallback(GridRowStyleCallback callback)
{
    m_rowStyle = std::move(callback);
    // Clearing the cache and signalling makes every row ask the new callback.
    refreshRowStyles();
}

void GridModel::refreshRowStyles()
{
    // Only the colour roles are announced, so views need not fetch the texts again.
    m_styles.clear();
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                         {Qt::ForegroundRole, Qt::BackgroundRole});
}

GridRowStyle GridModel::rowStyle(int row) const
{
    // The add-new line's index equals m_rowCount, so it always gets the grid's own colours and
    // never calls the callback.
    if (!m_rowStyle || !m_source || row < 0 || row >= m_rowCount)
        return {};
    // The callback runs once per row until the cache is cleared.
    auto it = m_styles.constFind(row);
    if (it != m_styles.constEnd())
        return *it;
    GridRowStyle style;
    try {
        m_rowStyle(GridRowRef(m_source, row), style);
    } catch (const std::exception &ex) {
        // The colours are asked for while the rows are painted, where no message can be shown: a row
        // whose colours cannot be decided keeps the grid's own, and is not asked again.
        style = {};
        qWarning("Zeilenfarben: %s", ex.what());
    }
    m_styles.insert(row, style);
    return style;
}

void GridModel::setAllowAddNew(bool on)
{
    if (on == m_allowAddNew)
        return;
    if (on) {
        // The add-new line is one extra row at index m_rowCount; the flag changes between begin
        // and end so rowCount matches the announced insert or removal.
        beginInsertRows({}, m_rowCount, m_rowCount);
        m_allowAddNew = true;
        endInsertRows();
    } else {
        beginRemoveRows({}, m_rowCount, m_rowCount);
        m_allowAddNew = false;
        endRemoveRows();
    }
}

QVariant GridModel::cellValue(int row, int column) const
{
    const int f = sourceField(column);
    // The add-new line and unmapped columns give an invalid value.
    if (!m_source || f < 0 || row < 0 || row >= m_rowCount)
        return {};
    return m_source->value(row, f);
}

QImage GridModel::picture(int row, int column) const
{
    // Only translated columns can show pictures, matched by text so that, for example, a stored
    // number 0 matches an item value "0".
    if (column < 0 || column >= m_columns.size() || !m_columns[column].translateValues)
        return {};
    const QString v = gridValueText(cellValue(row, column));
    for (const GridValueItem &item : m_columns[column].valueItems) {
        if (!item.picture.isNull() && gridValueText(item.value) == v)
            return item.picture;
    }
    return {};
}

QString GridModel::displayText(int row, int column) const
{
    if (column < 0 || column >= m_columns.size())
        return {};
    const QVariant v = cellValue(row, column);
    const GridColumn &c = m_columns[column];
    if (c.translateValues) {
        for (const GridValueItem &item : c.valueItems) {
            // The first item whose value text matches gives the display; with no match the value
            // is formatted as usual. Example: an item 0 -> "keine" shows "keine" for a stored 0.
            if (gridValueText(item.value) == gridValueText(v))
                return item.display;
        }
    }
    return gridFormatValue(v, c.numberFormat);
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // The add-new line adds one row to the source's count.
    return m_rowCount + (m_allowAddNew ? 1 : 0);
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    // Indexes of another model or beyond the current counts give nothing.
    if (!index.isValid() || index.model() != this || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const int row = index.row();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        if (isAddNewRow(row))
            return QString();
        // A value shown as a picture shows no text beside it.
        return picture(row, column).isNull() ? displayText(row, column) : QString();
    case Qt::DecorationRole: {
        if (isAddNewRow(row))
            return {};
        const QImage image = picture(row, column);
        return image.isNull() ? QVariant() : QVariant(image);
    }
    case Qt::EditRole:
        return isAddNewRow(row) ? QVariant() : cellValue(row, column);
    case Qt::TextAlignmentRole:
        // Merged cells are centred both ways whatever the column's alignment.
        return m_columns[column].mergeCells ? int(Qt::AlignCenter) : int(m_columns[column].alignment);
    case Qt::ForegroundRole: {
        // A row style colour takes precedence over the column's; with neither the view's default
        // applies.
        const QColor c = rowStyle(row).foreground;
        if (c.isValid())
            return c;
        return m_columns[column].foreColor.isValid() ? QVariant(m_columns[column].foreColor) : QVariant();
    }
    case Qt::BackgroundRole: {
        const QColor c = rowStyle(row).background;
        if (c.isValid())
            return c;
        return m_columns[column].backColor.isValid() ? QVariant(m_columns[column].backColor) : QVariant();
    }
    default:
        return {};
    }
}

bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.model() != this || !m_source)
        return false;
    // Flags are checked again, so a locked column or a disallowed update refuses the value whoever
    // calls setData.
    if (!(flags(index) & Qt::ItemIsEditable))
        return false;
    int row = index.row();
    const int f = sourceField(index.column());
    if (f < 0)
        return false;
    try {
        if (isAddNewRow(row)) {
            // A new row is appended only when something non-empty was typed.
            if (!value.isValid() || value.toString().isEmpty())
                return false; // nothing typed: no new row
            GridRowSource::FieldValues values{{f, value}};
            for (int c = 0; c < m_columns.size(); ++c) {
                const int other = sourceField(c);
                // Other columns add their default values, except those mapped to the typed field,
                // so the typed value is not overwritten.
                if (c != index.column() && other >= 0 && other != f && m_columns[c].defaultValue.isValid())
                    values.append({other, m_columns[c].defaultValue});
            }
            // The index the source returns for the new row is the one reported through rowAdded
            // and cellEdited.
            row = values.size() == 1 ? m_source->appendRow(f, value) : m_source->appendRowValues(values);
            emit rowAdded(row);
            emit cellEdited(row, index.column());
            return true;
        }
        if (row >= m_source->rowCount())
            return false; // the row went away while its cell was being edited
        // Values are compared as text, so 5 and "5" count as unchanged; cellEdited is still
        // emitted.
        if (gridValueText(value) != gridValueText(m_source->value(row, f))) // unchanged: nothing written
            m_source->setValue(row, f, value);
        emit cellEdited(row, index.column());
    } catch (const std::exception &ex) {
        // Any std::exception is turned into an AppError, reported through editFailed, and setData
        // returns false.
        const AppError e = asAppError(ex);
        emit editFailed(e.number(), e.description());
        return false;
    }
    return true;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= m_columns.size())
            return {};
        if (role == Qt::DisplayRole)
            return m_columns[section].caption;
        if (role == kGridHeadingPictureRole)
            return m_columns[section].headingPicture.isNull() ? QVariant() : QVariant(m_columns[section].headingPicture);
        // The caption stands under a heading picture.
        if (role == Qt::TextAlignmentRole && !m_columns[section].headingPicture.isNull())
            return int(Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap);
        // A zero heading alignment means none was given, so nothing is returned and the header's
        // default applies.
        if (role == Qt::TextAlignmentRole && m_columns[section].headingAlignment.toInt() != 0)
            return int(m_columns[section].headingAlignment);
        return {};
    }
    if (role == Qt::DisplayRole && section >= 0 && section < rowCount())
        return isAddNewRow(section) ? QStringLiteral("*") : QString();
    return {};
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this || index.row() >= rowCount() || index.column() >= columnCount())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // A cell is editable only when the source is editable, the column maps to a field, the row
    // kind is allowed and the column is not locked.
    const bool sourceEditable = m_source && m_source->editable() && sourceField(index.column()) >= 0;
    // The add-new line follows m_allowAddNew; data rows follow m_allowUpdate.
    const bool rowEditable = isAddNewRow(index.row()) ? m_allowAddNew : m_allowUpdate;
    if (sourceEditable && rowEditable && !m_columns[index.column()].locked)
        f |= Qt::ItemIsEditable;
    return f;
}

void GridModel::onReset()
{
    beginResetModel();
    endRowsReset();
}

void GridModel::endRowsReset()
{
    m_rowCount = m_source ? m_source->rowCount() : 0;
    m_styles.clear();
    resolveFields();
    endResetModel();
    emit resetDone();
}

void GridModel::onInserted(int row)
{
    // Rows join at the end of a record set; anything else is shown by a reset.
    if (!m_source || row != m_rowCount || m_source->rowCount() != m_rowCount + 1) {
        // Example: an insert in the middle of the rows, or a source that grew by more than one
        // row, is shown by a reset.
        onReset();
        return;
    }
    if (m_allowAddNew) {
        // The add-new line turns into the new row and a fresh add-new line follows it, so the cell
        // the user typed into stays current.
        beginInsertRows({}, row + 1, row + 1);
        m_rowCount = m_source->rowCount();
        endInsertRows();
        // Any colours cached for that index are dropped so the new row asks the callback.
        m_styles.remove(row);
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        return;
    }
    beginInsertRows({}, row, row);
    m_rowCount = m_source->rowCount();
    endInsertRows();
}

void GridModel::onChanged(int row)
{
    // Rows outside the cached count, or a model with no columns, announce nothing.
    if (row < 0 || row >= m_rowCount || m_columns.isEmpty())
        return;
    m_styles.remove(row);
    emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
}
