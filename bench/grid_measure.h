#pragma once

// The measurement bench_grid makes, shared with bench_overview so that the overview's times are
// compared with the bare bound grid on exactly the same rows and columns.

#include "platform/binding.h"
#include "platform/database.h"
#include "platform/grid.h"

#include <QElapsedTimer>
#include <memory>

// A data binding on `sql` and a grid with `columns` as the list windows set it up (two heading lines,
// alternating rows, the delete-mark colours), shown at `size` and painted once. Returns the milliseconds
// from the binding's first query to the first painted screen; binding and grid stay in `kept`.
struct BoundGrid
{
    std::unique_ptr<DataBinding> binding;
    std::unique_ptr<Grid> grid;
};

inline double measureBoundGrid(const std::shared_ptr<Database> &db, const QString &sql,
                               const QVector<GridColumn> &columns, const QSize &size, BoundGrid &kept)
{
    QElapsedTimer timer;
    timer.start();
    kept.binding = std::make_unique<DataBinding>();
    kept.binding->setDatabase(db);
    kept.binding->setRecordSource(sql);
    kept.binding->refresh();
    kept.grid = std::make_unique<Grid>();
    kept.grid->setColumns(columns);
    kept.grid->setHeadLines(2);
    kept.grid->setAlternatingRows(true);
    kept.grid->setRowStyleCallback([](const GridRowRef &row, GridRowStyle &style) {
        if (row.value(QStringLiteral("DelMark")).toInt() != 0) {
            style.foreground = Qt::white;
            style.background = QColor(255, 0, 0);
        }
    });
    kept.grid->setBinding(kept.binding.get());
    kept.grid->resize(size);
    kept.grid->show();
    kept.grid->grab();
    return timer.nsecsElapsed() / 1e6;
}
