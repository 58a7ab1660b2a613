<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl" sourcelanguage="en">
<context>
    <name>tessarel</name>
    <message id="132">
        <source>Description</source>
        <translation>Opis</translation>
    </message>
    <message id="162">
        <source>Frame Time</source>
        <translation>Czas klatki</translation>
    </message>
    <message id="163">
        <source>Transaction Time</source>
        <translation>Czas transakcji</translation>
    </message>
    <message id="164">
        <source>Image</source>
        <translation>Obraz</translation>
    </message>
    <message id="165">
        <source>NO IMAGE IS FOUND FOR THE CURRENT RECEIPT</source>
        <translation>NIE ZNALEZIONO OBRAZU DLA BIEŻĄCEGO PARAGONU</translation>
    </message>
    <message id="166">
        <source>Incident Date</source>
        <translation>Data zdarzenia</translation>
    </message>
    <message id="167">
        <source>Receipt</source>
        <translation>Paragon</translation>
    </message>
    <message id="183">
        <source>The incident report has been successfully sent.</source>
        <translation>Raport zdarzenia został wysłany.</translation>
    </message>
    <message id="184">
        <source>Could not send e-mail.
 %s</source>
        <translation>Nie można wysłać wiadomości e-mail.
 %s</translation>
    </message>
    <message id="185">
        <source>User canceled.</source>
        <translation>Anulowane przez użytkownika.</translation>
    </message>
    <message id="186">
        <source>Could not connect to the Internet</source>
        <translation>Nie można połączyć się z Internetem</translation>
    </message>
    <message id="187">
        <source>Please setup your e-mail account and try again.</source>
        <translation>Skonfiguruj konto e-mail i spróbuj ponownie.</translation>
    </message>
    <message id="188">
        <source>The mail transport could not send the message.</source>
        <translation>Transport poczty nie mógł wysłać wiadomości.</translation>
    </message>
    <message id="189">
        <source>Could not send e-mail.</source>
        <translation>Nie można wysłać wiadomości e-mail.</translation>
    </message>
    <message id="190">
        <source>Please enter an e-mail address in the To field and try again.</source>
        <translation>Wpisz adres e-mail w polu Do i spróbuj ponownie.</translation>
    </message>
    <message id="201">
        <source>The SMTP server %s refused %s: %s</source>
        <translation>Serwer SMTP %s odrzucił %s: %s</translation>
    </message>
    <message id="202">
        <source>Could not connect to the SMTP server %s: %s.</source>
        <translation>Nie można połączyć się z serwerem SMTP %s: %s.</translation>
    </message>
    <message id="203">
        <source>Sending to the SMTP server %s failed: %s</source>
        <translation>Wysyłanie do serwera SMTP %s nie powiodło się: %s</translation>
    </message>
    <message id="204">
        <source>The SMTP server %s does not offer encryption (STARTTLS); the password is sent only over an encrypted connection.</source>
        <translation>Serwer SMTP %s nie oferuje szyfrowania (STARTTLS); hasło jest wysyłane tylko przez połączenie szyfrowane.</translation>
    </message>
    <message id="205">
        <source>The SMTP server %s refused encryption (STARTTLS): %s; the password is sent only over an encrypted connection.</source>
        <translation>Serwer SMTP %s odrzucił szyfrowanie (STARTTLS): %s; hasło jest wysyłane tylko przez połączenie szyfrowane.</translation>
    </message>
    <message id="206">
        <source>The SMTP server %s may have accepted the mail: %s. It was not sent again.</source>
        <translation>Serwer SMTP %s mógł przyjąć wiadomość: %s. Nie wysłano jej ponownie.</translation>
    </message>
    <message id="207">
        <source>The send was canceled before the message reached the SMTP server %s; nothing was sent.</source>
        <translation>Wysyłanie anulowano, zanim wiadomość dotarła do serwera SMTP %s; nic nie wysłano.</translation>
    </message>
    <message id="208">
        <source>"%s" is neither an e-mail address nor a name in the address book; nothing was sent.</source>
        <translation>„%s” nie jest adresem e-mail ani nazwą z książki adresowej; nic nie wysłano.</translation>
    </message>
    <message id="209">
        <source>The local mail transport %s failed: %s.</source>
        <translation>Lokalny transport poczty %s zawiódł: %s.</translation>
    </message>
    <message id="210">
        <source>%s
 Then the mail transport was tried: %s</source>
        <translation>%s
 Następnie spróbowano transportu poczty: %s</translation>
    </message>
    <message id="211">
        <source>The mail transport refused the message (error %u).</source>
        <translation>Transport poczty odrzucił wiadomość (błąd %u).</translation>
    </message>
    <message id="212">
        <source>Sending the incident report to the SMTP server %s (%s)...</source>
        <translation>Wysyłanie raportu zdarzenia do serwera SMTP %s (%s)...</translation>
    </message>
    <message id="213">
        <source>Handing the incident report to the local mail transport %s...</source>
        <translation>Przekazywanie raportu zdarzenia do lokalnego transportu poczty %s...</translation>
    </message>
    <message id="214">
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message id="215">
        <source>Canceling the send to the SMTP server %s...</source>
        <translation>Anulowanie wysyłania do serwera SMTP %s...</translation>
    </message>
    <message id="216">
        <source>it did not confirm the message in time</source>
        <translation>nie potwierdził wiadomości na czas</translation>
    </message>
    <message id="217">
        <source>the connection ended before it confirmed the message</source>
        <translation>połączenie zakończyło się, zanim potwierdził wiadomość</translation>
    </message>
    <message id="218">
        <source>the send was canceled after the message had reached it</source>
        <translation>wysyłanie anulowano po tym, jak wiadomość do niego dotarła</translation>
    </message>
    <message id="219">
        <source>The connection to the SMTP server %s ended at step %s, before the message was handed over.</source>
        <translation>Połączenie z serwerem SMTP %s zakończyło się na etapie %s, przed przekazaniem wiadomości.</translation>
    </message>
    <message id="220">
        <source>the session</source>
        <translation>sesja</translation>
    </message>
    <message id="221">
        <source>the greeting of this machine (EHLO)</source>
        <translation>powitanie tego komputera (EHLO)</translation>
    </message>
    <message id="222">
        <source>encryption (STARTTLS)</source>
        <translation>szyfrowanie (STARTTLS)</translation>
    </message>
    <message id="223">
        <source>the login</source>
        <translation>logowanie</translation>
    </message>
    <message id="224">
        <source>the sender</source>
        <translation>nadawca</translation>
    </message>
    <message id="225">
        <source>a recipient</source>
        <translation>odbiorca</translation>
    </message>
    <message id="226">
        <source>the message</source>
        <translation>wiadomość</translation>
    </message>
    <message id="227">
        <source>The SMTP server %s did not answer in time at step %s, before the message was handed over.</source>
        <translation>Serwer SMTP %s nie odpowiedział na czas na etapie %s, przed przekazaniem wiadomości.</translation>
    </message>
    <message id="228">
        <source>The local mail transport %s may have taken the mail: %s. It was not sent again.</source>
        <translation>Lokalny transport poczty %s mógł przyjąć wiadomość: %s. Nie wysłano jej ponownie.</translation>
    </message>
    <message id="229">
        <source>Saved to %s</source>
        <translation>Zapisano w %s</translation>
    </message>
    <message id="245">
        <source>The private temporary folder %s %s, so it is not used: this report keeps its files in a fresh private folder, %s</source>
        <translation>Prywatny folder tymczasowy %s %s, więc nie jest używany: ten raport przechowuje pliki w nowym prywatnym folderze, %s</translation>
    </message>
    <message id="246">
        <source>The template's receipt row (&lt;TR id="TRRow"&gt;) has no CR LF line end and three tabs before its &lt;/TR&gt;, so the receipt cell lands inside the row's markup; keep that line as in samples/template.htm</source>
        <translation>Wiersz paragonu w szablonie (&lt;TR id="TRRow"&gt;) nie ma końca wiersza CR LF i trzech tabulatorów przed &lt;/TR&gt;, więc komórka paragonu trafia do znaczników wiersza; zachowaj ten wiersz jak w samples/template.htm</translation>
    </message>
    <message id="247">
        <source>The template passed is the name of a file, %s, not HTML: a template is passed as its text (the file's contents), never as its path</source>
        <translation>Przekazany szablon jest nazwą pliku, %s, a nie kodem HTML: szablon przekazuje się jako tekst (zawartość pliku), nigdy jako ścieżkę</translation>
    </message>
    <message id="500">
        <source>Copy</source>
        <translation>Kopiuj</translation>
    </message>
    <message id="501">
        <source>Select All</source>
        <translation>Zaznacz wszystko</translation>
    </message>
    <message id="502">
        <source>Print</source>
        <translation>Drukuj</translation>
    </message>
    <message id="503">
        <source>Save...</source>
        <translation>Zapisz...</translation>
    </message>
    <message id="57344">
        <source>Incident Report</source>
        <translation>Raport zdarzenia</translation>
    </message>
    <message id="61556">
        <source>Camera</source>
        <translation>Kamera</translation>
    </message>
    <message id="61565">
        <source>Site Number</source>
        <translation>Numer sklepu</translation>
    </message>
    <message id="61571">
        <source>Site Name</source>
        <translation>Nazwa sklepu</translation>
    </message>
    <message id="61575">
        <source>Transaction</source>
        <translation>Transakcja</translation>
    </message>
    <message id="61638">
        <source>Incident Report</source>
        <translation>Raport zdarzenia</translation>
    </message>
    <message id="61639">
        <source>Terminal</source>
        <translation>Kasa</translation>
    </message>
    <message id="61640">
        <source>Please enter the outgoing mail SMTP server to use when sending e-mail.</source>
        <translation>Wpisz serwer SMTP poczty wychodzącej, przez który będą wysyłane wiadomości.</translation>
    </message>
    <message id="61641">
        <source>Please enter the user name of the account to use when sending e-mail.</source>
        <translation>Wpisz nazwę użytkownika konta, przez które będą wysyłane wiadomości.</translation>
    </message>
    <message id="61642">
        <source>Please enter the e-mail address to send the incident report from.</source>
        <translation>Wpisz adres e-mail, z którego zostanie wysłany raport zdarzenia.</translation>
    </message>
    <message id="dlg332.caption">
        <source>E-mail Incident Report</source>
        <translation>Wyślij raport zdarzenia e-mailem</translation>
    </message>
    <message id="dlg332.1">
        <source>...</source>
        <translation>...</translation>
    </message>
    <message id="dlg332.3">
        <source>...</source>
        <translation>...</translation>
    </message>
    <message id="dlg332.6">
        <source>SMTP Settings</source>
        <translation>Ustawienia SMTP</translation>
    </message>
    <message id="dlg332.7">
        <source>Use the default SMTP server</source>
        <translation>Użyj domyślnego serwera SMTP</translation>
    </message>
    <message id="dlg332.8">
        <source>Use the following SMTP server:</source>
        <translation>Użyj następującego serwera SMTP:</translation>
    </message>
    <message id="dlg332.11">
        <source>SMTP server requires outgoing authentication</source>
        <translation>Serwer SMTP wymaga uwierzytelniania poczty wychodzącej</translation>
    </message>
    <message id="dlg332.14">
        <source>Send</source>
        <translation>Wyślij</translation>
    </message>
    <message id="dlg332.15">
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message id="dlg332.16">
        <source>To:</source>
        <translation>Do:</translation>
    </message>
    <message id="dlg332.17">
        <source>Cc:</source>
        <translation>DW:</translation>
    </message>
    <message id="dlg332.18">
        <source>Subject:</source>
        <translation>Temat:</translation>
    </message>
    <message id="dlg332.19">
        <source>Content:</source>
        <translation>Treść:</translation>
    </message>
    <message id="dlg332.20">
        <source>SMTP Server:</source>
        <translation>Serwer SMTP:</translation>
    </message>
    <message id="dlg332.21">
        <source>User Name:</source>
        <translation>Nazwa użytkownika:</translation>
    </message>
    <message id="dlg332.22">
        <source>Password:</source>
        <translation>Hasło:</translation>
    </message>
    <message id="dlg332.23">
        <source>Sender E-mail Address:</source>
        <translation>Adres e-mail nadawcy:</translation>
    </message>
    <message id="dlg335.caption">
        <source>Incident Report</source>
        <translation>Raport zdarzenia</translation>
    </message>
    <message id="dlg335.0">
        <source>Close</source>
        <translation>Zamknij</translation>
    </message>
    <message id="dlg335.1">
        <source>Print Preview...</source>
        <translation>Podgląd wydruku...</translation>
    </message>
    <message id="dlg335.2">
        <source>Print</source>
        <translation>Drukuj</translation>
    </message>
    <message id="dlg335.3">
        <source>Save...</source>
        <translation>Zapisz...</translation>
    </message>
    <message id="dlg335.4">
        <source>Email...</source>
        <translation>E-mail...</translation>
    </message>
</context>
</TS>
