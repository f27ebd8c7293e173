/*
 * Wires a detail window's field combo box and value list to DetailSearch and to the window's data
 * binding. Choosing a field fills the value list, and each item carries its stored value in
 * Qt::UserRole. Choosing a value stores pending edits and remembers the current record. It then
 * swaps the binding's record source for the parameterised statement and opens that statement again
 * just to count the hits. Each step runs inside runGuarded or runIgnoringErrors, so one failure
 * does not stop the rest; keepPlace must run before the source narrows for returnToKept to find
 * the record after showAll.
 */
#include "kit/detail_search_panel.h"

#include "platform/binding.h"
#include "platform/current_database.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/error_guard.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Whether a mouse button is down on a list: what the mouse chooses there is searched by the click.
class MouseDown final : public QObject
{
public:
    // Parented to the viewport, so it lives as long as the list; it only watches, and returns
    // false so presses and releases still reach the list.
    explicit MouseDown(QWidget *viewport) : QObject(viewport) { viewport->installEventFilter(this); }
    bool down = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            down = true;
        else if (event->type() == QEvent::MouseButtonRelease)
            down = false;
        return false;
    }
};

} // namespace

DetailSearchPanel::DetailSearchPanel(const DetailSearchControls &controls, QString table)
    : m_c(controls), m_search(std::move(table))
{
}

void DetailSearchPanel::connectLists(std::function<void(int hits)> afterSearch)
{
    m_afterSearch = std::move(afterSearch);
    // Each connection has a control as its context object, so Qt drops the lambda when that
    // control is destroyed.
    QObject::connect(m_c.cmbSuchenNach, &QComboBox::activated, m_c.cmbSuchenNach,
                     [this] { runGuarded([this] { listValues(); }); });
    QObject::connect(m_c.lstSuchenNach, &QListWidget::itemClicked, m_c.lstSuchenNach,
                     [this](QListWidgetItem *item) { runGuarded([this, item] { search(item); }); });
    // A value reached with the keys is searched like a clicked one; one click searches once.
    const auto *mouse = new MouseDown(m_c.lstSuchenNach->viewport());
    QObject::connect(m_c.lstSuchenNach, &QListWidget::itemSelectionChanged, m_c.lstSuchenNach, [this, mouse] {
        const QList<QListWidgetItem *> chosen = m_c.lstSuchenNach->selectedItems();
        // Only the first selected item counts; an emptied selection, as after clear(), searches
        // nothing.
        if (!chosen.isEmpty() && !mouse->down)
            runGuarded([this, item = chosen.first()] { search(item); });
    });
}

void DetailSearchPanel::offerFields()
{
    m_c.cmbSuchenNach->clear();
    if (m_c.data->recordset())
        m_c.cmbSuchenNach->addItems(DetailSearch::searchFields(*m_c.data->recordset()));
    // findText gives -1 when no lfdNr field is offered, and max turns that into 0, the first
    // field.
    m_c.cmbSuchenNach->setCurrentIndex(std::max(0, m_c.cmbSuchenNach->findText(u"lfdNr"_s)));
}

void DetailSearchPanel::listValues()
{
    const QString fieldName = m_c.cmbSuchenNach->currentText();
    m_c.lstSuchenNach->clear();
    // The memo check needs the bound record set; without one the field goes straight to the value
    // query.
    if (m_c.data->recordset() && DetailSearch::isMemo(*m_c.data->recordset(), fieldName)) {
        messageBox(u"sorry, aber nach Memofeldern kann nicht gesucht werden !         "_s, Mb::Critical,
                   u" aufgerufene Funktion nicht ausführbar..."_s);
        return;
    }
    // Processing events after each row keeps the window responsive while a long field is read.
    const auto values = m_search.values(currentDatabase(), fieldName, [] { QCoreApplication::processEvents(); });
    for (const SearchValue &v : values) {
        auto *item = new QListWidgetItem(v.text, m_c.lstSuchenNach);
        // search() reads this role back to bind the raw value.
        item->setData(Qt::UserRole, v.value);
    }
    // No value is current yet, so that the first key down reaches the first one.
    m_c.lstSuchenNach->setCurrentIndex(QModelIndex());
    m_c.lstSuchenNach->setFocus();
}

void DetailSearchPanel::search(QListWidgetItem *item)
{
    if (!item)
        return;
    // What the user typed is stored before the source changes; a refused value stops the search here.
    m_c.data->updateRecord();
    // Taken after updateRecord and before the source changes, while the record the user stood on
    // is still current.
    keepPlace();
    const SearchValue value{item->text(), item->data(Qt::UserRole)};
    std::optional<DetailSearch::Statement> statement;
    // A search step that fails leaves the panel as it stands: no message, the next step still runs.
    runIgnoringErrors("a field that cannot be searched finds nothing", [&] {
        statement = m_search.statement(currentDatabase(), m_c.cmbSuchenNach->currentText(), value);
    });
    if (!statement)
        return;
    runIgnoringErrors("records that cannot be read leave the window on its records", [&] {
        m_c.data->setRecordSource(statement->sql, statement->params);
        m_c.data->refresh();
    });
    runIgnoringErrors("a count that cannot be read leaves the last one shown", [&] {
        // A second record set opened on the same statement gives the count independently of the
        // binding.
        auto hits = currentDatabase().openRecordset(statement->sql, statement->params, RowValues::OnDemand);
        const int count = hits->recordCount();
        // With zero hits the label and navigator keep their last state, but afterSearch still
        // receives 0.
        if (count > 0) {
            m_c.lblGefunden->setText(QString::number(count));
            // One hit hides the navigator and two or more show it.
            m_c.navigator->setVisible(count > 1);
        }
        if (m_afterSearch)
            m_afterSearch(count);
    });
}

void DetailSearchPanel::keepPlace()
{
    runIgnoringErrors("a place that cannot be read is not returned to", [this] {
        // Without a record set, m_kept keeps its earlier key.
        if (m_c.data->recordset())
            m_kept = DetailSearch::currentKey(*m_c.data->recordset());
    });
}

void DetailSearchPanel::showAll()
{
    runIgnoringErrors("records that cannot be read leave the window on its records", [this] {
        // allRecords has no parameters, so the form of setRecordSource without a parameter list is
        // used.
        m_c.data->setRecordSource(m_search.allRecords());
        m_c.data->refresh();
    });
}

void DetailSearchPanel::returnToKept()
{
    runIgnoringErrors("a record that is gone leaves the window where it stands", [this] {
        // returnTo's false result is ignored: when the record is gone, the position stays where
        // refresh left it.
        if (m_c.data->recordset())
            DetailSearch::returnTo(*m_c.data->recordset(), m_kept);
    });
}
