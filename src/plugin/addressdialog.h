#pragma once
// The address-book dialog behind MAPIAddress.

#include "addressbook.h"
#include "recipients.h"

#include <QDialog>

#include <string>
#include <vector>

class QLineEdit;
class QTreeWidget;

namespace tessarel::mapi {

// A filter field, the contacts with their addresses (one row per address, several rows can
// be chosen) and up to three recipient fields (To, Cc, Bcc) into which chosen rows are added
// and names or addresses typed, separated by ';'. Object names for tests and accessibility:
// "filter", "contacts", "to"/"cc"/"bcc", "addTo"/"addCc"/"addBcc", "buttons".
class AddressDialog : public QDialog {
    Q_OBJECT
public:
    // fieldCount 0 shows the address book for browsing only. firstLabel (may be empty) names
    // the first field; initial recipients fill the field of their class.
    AddressDialog(std::vector<Contact> contacts, const QString& caption, int fieldCount,
                  const QString& firstLabel, const std::vector<Recipient>& initial,
                  QWidget* parent);

    // The recipients of the fields, field by field in order of entry; when every field is
    // empty, the rows chosen in the list, as recipients of the first field.
    // A contact listed with several addresses comes back named "Name <address>", so that the
    // address taken shows and resolves to itself.
    std::vector<Recipient> recipients() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chooseFirstMatch();
    Recipient NamingTheAddress(Recipient r) const;
    void applyFilter(const QString& text);
    void addChosen(int field);

    std::vector<Contact> m_contacts;
    std::vector<std::string> m_rowKeys; // folded name and address of each row, for the filter
    QLineEdit* m_filter = nullptr;
    QTreeWidget* m_list = nullptr;
    std::vector<QLineEdit*> m_fields; // To, Cc, Bcc; as many as shown
};

} // namespace tessarel::mapi
