/*
 * Builds a dialog that lists every address of every contact, lets the user collect entries in up
 * to three recipient fields, and turns those fields back into recipients. The collected entries
 * live only as the fields' text: the constructor and addChosen write them with EntryText, the user
 * may edit them, and recipients() reads them through SplitEntries and ParseEntry, so writing and
 * reading must agree on one syntax. List rows refer to m_contacts by index, and m_rowKeys runs
 * parallel to the rows for applyFilter. With no fields the dialog merely browses, and recipients()
 * returns nothing.
 */
#include "addressdialog.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tessarel::mapi {
namespace {

// Item data kept in column 0: the index into m_contacts, and the index into that contact's
// addresses.
constexpr int kContactRole = Qt::UserRole;
constexpr int kAddressRole = Qt::UserRole + 1;

// These three arrays share one index, the field number; the constructor clamps fieldCount to 3 to
// stay within them.
const ULONG kFieldClasses[] = {MAPI_TO, MAPI_CC, MAPI_BCC};
const char* const kFieldNames[] = {"to", "cc", "bcc"};
const char* const kButtonNames[] = {"addTo", "addCc", "addBcc"};

QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string StripSmtp(const std::string& address) {
    const bool prefixed =
        address.size() >= 5 && QString::fromLatin1(address.data(), 5)
                                       .compare(QLatin1String("SMTP:"), Qt::CaseInsensitive) == 0;
    return prefixed ? address.substr(5) : address;
}

// One entry of a recipient field: "Name" <address>, or the address alone. The name is quoted
// when it holds a character that the field's syntax uses.
QString EntryText(const std::string& name, const std::string& address) {
    if (address.empty())
        return FromUtf8(name);
    if (name.empty() || name == address)
        return FromUtf8(address);
    QString shown = FromUtf8(name);
    if (shown.contains(QRegularExpression(QStringLiteral("[;,\"<>\\\\]")))) {
        // Backslashes are doubled before quotes are escaped; in the other order the backslash just
        // added to a quote would be doubled too, and Unquote would not get the name back.
        shown.replace(QLatin1String("\\"), QLatin1String("\\\\"));
        shown.replace(QLatin1String("\""), QLatin1String("\\\""));
        shown = QLatin1Char('"') + shown + QLatin1Char('"');
    }
    return shown + QLatin1String(" <") + FromUtf8(address) + QLatin1Char('>');
}

// Splits a field at ';' outside quotes and angle brackets.
std::vector<QString> SplitEntries(const QString& text) {
    std::vector<QString> entries;
    QString current;
    // Quotes and backslashes stay in the entry, because they are still needed when its name is
    // unquoted. In "Doe; Ann" <a@b>; bob the first ';' is inside quotes, so there are two entries.
    // An unclosed quote makes the rest of the field one entry.
    bool quoted = false, escaped = false;
    int angle = 0;
    for (QChar c : text) {
        if (escaped) {
            escaped = false;
        } else if (quoted && c == QLatin1Char('\\')) {
            escaped = true;
        } else if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (!quoted && c == QLatin1Char('<')) {
            ++angle;
        } else if (!quoted && c == QLatin1Char('>') && angle > 0) {
            --angle;
        } else if (!quoted && angle == 0 && (c == QLatin1Char(';') || c == QLatin1Char('\n'))) {
            entries.push_back(current.trimmed());
            current.clear();
            continue;
        }
        current += c;
    }
    entries.push_back(current.trimmed());
    // Drops what a trailing ';' or "; ;" leaves behind, so ParseEntry is never given an empty
    // entry.
    std::erase_if(entries, [](const QString& e) { return e.isEmpty(); });
    return entries;
}

// The trim matters for the text before '<', whose trailing blank would otherwise hide the closing
// quote. Text not wrapped in quotes keeps its backslashes.
QString Unquote(QString name) {
    name = name.trimmed();
    if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"'))) {
        name = name.mid(1, name.size() - 2);
        QString out;
        bool escaped = false;
        for (QChar c : name) {
            if (!escaped && c == QLatin1Char('\\')) {
                escaped = true;
                continue;
            }
            escaped = false;
            out += c;
        }
        name = out;
    }
    return name;
}

// An address in angle brackets is taken as typed, with the contacts consulted only for a missing
// name. Any other entry goes through ResolveContact, and what is unknown or ambiguous stays as
// typed, with an address only if it contains '@'. ResolveContact fills in MAPI_TO, hence the class
// set after it.
Recipient ParseEntry(const std::vector<Contact>& contacts, const QString& entry, ULONG recipClass) {
    Recipient r;
    r.recipClass = recipClass;
    if (entry.endsWith(QLatin1Char('>')) && entry.contains(QLatin1Char('<'))) {
        const qsizetype open = entry.lastIndexOf(QLatin1Char('<'));
        r.address = StripSmtp(entry.mid(open + 1, entry.size() - open - 2).trimmed().toStdString());
        r.name = Unquote(entry.left(open)).toStdString();
        if (r.name.empty()) {
            Recipient known;
            r.name = ResolveContact(contacts, r.address, known) == Resolution::Resolved ? known.name
                                                                                        : r.address;
        }
        return r;
    }
    const std::string text = entry.toStdString();
    Recipient known;
    if (ResolveContact(contacts, text, known) == Resolution::Resolved) {
        known.recipClass = recipClass;
        return known;
    }
    // Not in the address book: kept as typed, for the mail system to resolve or refuse.
    r.name = text;
    if (entry.contains(QLatin1Char('@')))
        r.address = StripSmtp(text);
    return r;
}

// Rows tall enough for the marks above capitals (Ö, Å, É): the text is centred in a row of the
// font's height and clipped to it, which cuts them off, and "Ölmann" reads as "Olmann".
class RoomyRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const QFontMetrics fm(option.font);
        // How far the highest marks reach above the font's ascent; centred text needs twice
        // that, and a pixel each side to spare.
        const int above =
            std::max(0, -(fm.ascent() +
                          fm.tightBoundingRect(QStringLiteral("\u00C5\u00D6\u00C9\u01FA")).top()));
        // Tops above the baseline are negative in tightBoundingRect, hence the sign change above.
        // With an ascent of 15, a height of 19 and marks reaching up 17, above is 2 and the row is
        // at least 19 + 4 + 2 = 25 high.
        size.setHeight(std::max(size.height(), fm.height() + 2 * above + 2));
        return size;
    }
};

// Whether the address book lists this contact with several addresses: then the entry handed
// back must say which one was taken.
bool HasSeveralAddresses(const std::vector<Contact>& contacts, const std::string& name,
                         const std::string& address) {
    for (const Contact& c : contacts) {
        if (c.name == name && c.addresses.size() > 1 &&
            std::find(c.addresses.begin(), c.addresses.end(), address) != c.addresses.end())
            return true;
    }
    return false;
}

} // namespace

AddressDialog::AddressDialog(std::vector<Contact> contacts, const QString& caption, int fieldCount,
                             const QString& firstLabel, const std::vector<Recipient>& initial,
                             QWidget* parent)
    : QDialog(parent), m_contacts(std::move(contacts)) {
    setObjectName(QStringLiteral("tessarelAddressBook"));
    setWindowTitle(caption.isEmpty() ? tr("Address Book") : caption);
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("filter"));
    m_filter->setPlaceholderText(tr("Type a name or address to find"));
    m_filter->setClearButtonEnabled(true);
    auto* findLabel = new QLabel(tr("&Find:"), this);
    findLabel->setBuddy(m_filter);
    layout->addWidget(findLabel);
    layout->addWidget(m_filter);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("contacts"));
    m_list->setAccessibleName(tr("Contacts"));
    m_list->setHeaderLabels({tr("Name"), tr("E-mail address")});
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setAllColumnsShowFocus(true);
    m_list->header()->setSectionResizeMode(QHeaderView::Stretch);
    m_list->setItemDelegate(new RoomyRowDelegate(m_list));
    // One row for each address, so a contact with three addresses appears three times under the
    // same name. applyFilter finds a row's key by its position, so rows must not be sorted or
    // removed without m_rowKeys following.
    for (size_t c = 0; c < m_contacts.size(); ++c) {
        const Contact& contact = m_contacts[c];
        for (size_t a = 0; a < contact.addresses.size(); ++a) {
            auto* item = new QTreeWidgetItem(
                m_list, {FromUtf8(contact.name), FromUtf8(contact.addresses[a])});
            item->setData(0, kContactRole, static_cast<qulonglong>(c));
            item->setData(0, kAddressRole, static_cast<qulonglong>(a));
            // The newline keeps a search from matching across the end of the name and the start of
            // the address: without it "annbob" would find Ann at an address that begins with
            // "bob".
            m_rowKeys.push_back(FoldForSearch(contact.name) + '\n' +
                                FoldForSearch(contact.addresses[a]));
        }
    }
    layout->addWidget(m_list, 1);

    fieldCount = std::clamp(fieldCount, 0, 3);
    if (fieldCount > 0) {
        auto* grid = new QGridLayout();
        const QString labels[] = {tr("To"), tr("Cc"), tr("Bcc")};
        for (int f = 0; f < fieldCount; ++f) {
            const QString label = f == 0 && !firstLabel.isEmpty() ? firstLabel : labels[f];
            // Alt and the field's first letter takes the chosen names, as in the compose dialog.
            auto* add = new QPushButton(QStringLiteral("&") + label + QStringLiteral(" ->"), this);
            add->setAccessibleName(tr("Add the chosen names to %1").arg(label));
            add->setObjectName(QLatin1String(kButtonNames[f]));
            // Push buttons in a dialog are auto-default unless told otherwise, and Enter could
            // then press one of these instead of OK.
            add->setAutoDefault(false);
            auto* field = new QLineEdit(this);
            field->setObjectName(QLatin1String(kFieldNames[f]));
            grid->addWidget(add, f, 0);
            grid->addWidget(field, f, 1);
            m_fields.push_back(field);
            // f is captured by value, as the loop variable is gone by the time a button is
            // clicked.
            connect(add, &QPushButton::clicked, this, [this, f] { addChosen(f); });
        }
        layout->addLayout(grid);
        for (const Recipient& r : initial) {
            // The field number is held to the last field there is: with a single field, a Cc
            // recipient gives min(1, 0) = 0. Classes other than Cc and Bcc go to the first field.
            int f = 0;
            if (r.recipClass == MAPI_CC)
                f = std::min(1, fieldCount - 1);
            else if (r.recipClass == MAPI_BCC)
                f = std::min(2, fieldCount - 1);
            QString text = m_fields[f]->text();
            if (!text.isEmpty())
                text += QStringLiteral("; ");
            m_fields[f]->setText(text + EntryText(r.name, r.address));
        }
        connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { addChosen(0); });
    }

    auto* buttons = new QDialogButtonBox(
        fieldCount > 0 ? QDialogButtonBox::Ok | QDialogButtonBox::Cancel : QDialogButtonBox::Close,
        this);
    buttons->setObjectName(QStringLiteral("buttons"));
    // button() returns null for a button the box does not have, and which ones it has depends on
    // fieldCount. Cancel takes "l" as its shortcut letter while the Cc button has "C"; Close can
    // use "C" because it appears only without fields.
    if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
        ok->setText(tr("&OK"));
    if (QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel))
        cancel->setText(tr("Cance&l"));
    if (QPushButton* close = buttons->button(QDialogButtonBox::Close))
        close->setText(tr("&Close"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // Browsing only: closing is the normal end, not a cancel.
    connect(buttons, &QDialogButtonBox::rejected, this,
            fieldCount > 0 ? &QDialog::reject : &QDialog::accept);
    layout->addWidget(buttons);

    connect(m_filter, &QLineEdit::textChanged, this, &AddressDialog::applyFilter);
    // Enter in Find takes the first match instead of pressing OK with nothing chosen.
    m_filter->installEventFilter(this);
    m_filter->setFocus();
    resize(560, 420);
}

// Returning true stops the key press here, so neither the line edit nor the dialog's default
// button reacts to it. Other events pass on to QDialog.
bool AddressDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_filter && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            chooseFirstMatch();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Relies on applyFilter having hidden the rows that do not match, so the first visible row is the
// first match. With none visible, selection and focus stay as they are.
void AddressDialog::chooseFirstMatch() {
    for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = m_list->topLevelItem(row);
        if (item->isHidden())
            continue;
        m_list->clearSelection();
        m_list->setCurrentItem(item);
        item->setSelected(true);
        m_list->scrollToItem(item);
        // From the list, Enter is OK and takes the chosen row.
        m_list->setFocus(Qt::OtherFocusReason);
        return;
    }
}

void AddressDialog::applyFilter(const QString& text) {
    // The text goes through the same folding as m_rowKeys, without which "Café" would not match
    // its own key. Blank text shows every row again, but rows deselected earlier stay deselected.
    const std::string wanted = FoldForSearch(text.trimmed().toStdString());
    for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = m_list->topLevelItem(row);
        const bool shown =
            wanted.empty() || m_rowKeys[static_cast<size_t>(row)].find(wanted) != std::string::npos;
        item->setHidden(!shown);
        // A hidden row that stays chosen would be sent without the user seeing it.
        if (!shown)
            item->setSelected(false);
    }
}

// Appends to whatever the field holds, typed text included. A field with "bob" first gets ';' and
// a blank and then the entry, giving "bob; Ann <a@b>"; one already ending in ';' gets no second
// one.
void AddressDialog::addChosen(int field) {
    QLineEdit* target = m_fields[static_cast<size_t>(field)];
    QString text = target->text().trimmed();
    // In list order: selectedItems() follows the order of clicking.
    for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = m_list->topLevelItem(row);
        if (!item->isSelected() || item->isHidden())
            continue;
        const Contact& c = m_contacts[item->data(0, kContactRole).toULongLong()];
        const std::string& address = c.addresses[item->data(0, kAddressRole).toULongLong()];
        if (!text.isEmpty() && !text.endsWith(QLatin1Char(';')))
            text += QLatin1Char(';');
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += EntryText(c.name, address);
    }
    target->setText(text);
    // Otherwise pressing another field's button next would add the same contacts there as well.
    m_list->clearSelection();
}

// For Ann with the addresses a@b and c@d, choosing the second turns the name into "Ann <c@d>", a
// form that ResolveContact takes apart again. A contact with one address, or a name that is not in
// the book, is left alone.
Recipient AddressDialog::NamingTheAddress(Recipient r) const {
    // A caller that shows or resolves the display name alone would lose the choice: the name
    // stands for the contact's first address.
    if (!r.address.empty() && HasSeveralAddresses(m_contacts, r.name, r.address))
        r.name = EntryText(r.name, r.address).toStdString();
    return r;
}

// Entries come in field order, To before Cc before Bcc, and each takes the class of the field it
// stands in, whatever class it had when the dialog opened.
std::vector<Recipient> AddressDialog::recipients() const {
    std::vector<Recipient> result;
    for (size_t f = 0; f < m_fields.size(); ++f) {
        for (const QString& entry : SplitEntries(m_fields[f]->text()))
            result.push_back(NamingTheAddress(ParseEntry(m_contacts, entry, kFieldClasses[f])));
    }
    // Rows still selected count only when the fields gave nothing. Without fields the dialog was
    // opened for browsing, so a selection there is not an answer and the list stays empty.
    if (!result.empty() || m_fields.empty())
        return result;
    // Choosing names and pressing OK without "To ->" still means these names.
    for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = m_list->topLevelItem(row);
        if (!item->isSelected() || item->isHidden())
            continue;
        const Contact& c = m_contacts[item->data(0, kContactRole).toULongLong()];
        result.push_back(NamingTheAddress(Recipient{
            kFieldClasses[0], c.name, c.addresses[item->data(0, kAddressRole).toULongLong()]}));
    }
    return result;
}

} // namespace tessarel::mapi
