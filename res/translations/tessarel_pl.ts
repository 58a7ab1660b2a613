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
        <source>%s the SMTP server %s failed: it refused %s: %s</source>
        <translation>%s serwer SMTP %s nie powiodło się: odrzucił %s: %s</translation>
    </message>
    <message id="202">
        <source>%s the SMTP server %s failed: %s.</source>
        <translation>%s serwer SMTP %s nie powiodło się: %s.</translation>
    </message>
    <message id="203">
        <source>%s the SMTP server %s failed: %s</source>
        <translation>%s serwer SMTP %s nie powiodło się: %s</translation>
    </message>
    <message id="204">
        <source>%s the SMTP server %s failed: it does not offer encryption (STARTTLS), and the password is sent only over an encrypted connection.</source>
        <translation>%s serwer SMTP %s nie powiodło się: nie oferuje szyfrowania (STARTTLS), a hasło jest wysyłane tylko przez połączenie szyfrowane.</translation>
    </message>
    <message id="205">
        <source>%s the SMTP server %s failed: it refused encryption (STARTTLS): %s; the password is sent only over an encrypted connection.</source>
        <translation>%s serwer SMTP %s nie powiodło się: odrzucił szyfrowanie (STARTTLS): %s; hasło jest wysyłane tylko przez połączenie szyfrowane.</translation>
    </message>
    <message id="206">
        <source>%s the SMTP server %s: it may have accepted the mail, but %s. It was not sent again.</source>
        <translation>%s serwer SMTP %s: mógł przyjąć wiadomość, ale %s. Nie wysłano jej ponownie.</translation>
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
        <source>Handing the mail to the local mail transport %s failed: %s.</source>
        <translation>Przekazanie wiadomości do lokalnego transportu poczty %s nie powiodło się: %s.</translation>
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
        <source>Sending the incident report: %s the SMTP server %s...
%s elapsed</source>
        <translation>Wysyłanie raportu zdarzenia: %s serwer SMTP %s...
upłynęło %s</translation>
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
        <source>%s the SMTP server %s failed: the connection ended before the message was handed over.</source>
        <translation>%s serwer SMTP %s nie powiodło się: połączenie zakończyło się przed przekazaniem wiadomości.</translation>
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
        <source>%s the SMTP server %s failed: it did not answer in time, and the message was not handed over.</source>
        <translation>%s serwer SMTP %s nie powiodło się: nie odpowiedział na czas i wiadomość nie została przekazana.</translation>
    </message>
    <message id="228">
        <source>Handing the mail to the local mail transport %s: it may have taken the mail: %s. It was not sent again.</source>
        <translation>Przekazanie wiadomości do lokalnego transportu poczty %s: mógł ją przyjąć: %s. Nie wysłano jej ponownie.</translation>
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
    <message id="504">
        <source>usage: tessarel COMMAND ...
  compose INCIDENT.json [-o OUT] [--utf8]   compose the report page
  show INCIDENT.json [--smtp-server HOST[:PORT]] [--sender ADDR]
       [--user NAME] [--authenticate] [--verbose]
                                            open the report window
  pdf INCIDENT.json -o REPORT.pdf [--timeout SECONDS] [--quiet] [--verbose]
                                            save the report as PDF
  pdf INCIDENT.json... -o DIR/ [--jobs N] [--timeout SECONDS] [--quiet]
                                            one PDF per incident; - reads
                                            the incidents from stdin
  mail INCIDENT.json --to ADDR[;ADDR...] [--cc ADDR[;ADDR...]]
       [--subject TEXT] [--message TEXT] --smtp-server HOST[:PORT]
       --sender ADDR [--user NAME [--oauth2]] [--security MODE] [--quiet]
                                            send the report over SMTP
  mail --check [INCIDENT.json --to ...] --smtp-server HOST[:PORT]
       [--user NAME [--oauth2]] [--security MODE]
                                            check the SMTP server, send nothing
  export INCIDENT.json... -o CASE/ [--sign KEY] [--tsa URL] [--jobs N] [--quiet]
                                            write an evidence package (BagIt)
  verify CASE/ [--trust CA.pem]             check an evidence package
  --version                                 the tool's and the library's version
  (tessarel COMMAND --help: that command's options; tessarel mail --help: also
   the sign-in and TLS choices)
</source>
        <translation>użycie: tessarel POLECENIE ...
  compose INCIDENT.json [-o OUT] [--utf8]   złożenie strony raportu
  show INCIDENT.json [--smtp-server HOST[:PORT]] [--sender ADDR]
       [--user NAME] [--authenticate] [--verbose]
                                            otwarcie okna raportu
  pdf INCIDENT.json -o REPORT.pdf [--timeout SECONDS] [--quiet] [--verbose]
                                            zapisanie raportu jako PDF
  pdf INCIDENT.json... -o DIR/ [--jobs N] [--timeout SECONDS] [--quiet]
                                            jeden PDF na zdarzenie; - czyta
                                            zdarzenia ze stdin
  mail INCIDENT.json --to ADDR[;ADDR...] [--cc ADDR[;ADDR...]]
       [--subject TEXT] [--message TEXT] --smtp-server HOST[:PORT]
       --sender ADDR [--user NAME [--oauth2]] [--security MODE] [--quiet]
                                            wysłanie raportu przez SMTP
  mail --check [INCIDENT.json --to ...] --smtp-server HOST[:PORT]
       [--user NAME [--oauth2]] [--security MODE]
                                            sprawdzenie serwera SMTP bez wysyłania
  export INCIDENT.json... -o CASE/ [--sign KEY] [--tsa URL] [--jobs N] [--quiet]
                                            zapisać pakiet dowodowy (BagIt)
  verify CASE/ [--trust CA.pem]             sprawdzić pakiet dowodowy
  --version                                 wersja narzędzia i biblioteki
  (tessarel POLECENIE --help: opcje tego polecenia; tessarel mail --help: także
   wybór logowania i TLS)
</translation>
    </message>
    <message id="505">
        <source>usage: tessarel compose INCIDENT.json [-o OUT] [--utf8]
  writes the report page to OUT, else to standard output: UTF-16LE without a
  byte-order mark, as the report file holds it, or UTF-8 with --utf8
  exit codes: 0 composed, 1 no receipt table in the template, 2 bad input
</source>
        <translation>użycie: tessarel compose INCIDENT.json [-o OUT] [--utf8]
  zapisuje stronę raportu do OUT, w przeciwnym razie na standardowe wyjście: UTF-16LE
  bez znacznika kolejności bajtów, jak w pliku raportu, albo UTF-8 z --utf8
  kody wyjścia: 0 złożono, 1 brak tabeli paragonu w szablonie, 2 błędne dane wejściowe
</translation>
    </message>
    <message id="506">
        <source>usage: tessarel show INCIDENT.json [--smtp-server HOST[:PORT]] [--sender ADDR]
       [--user NAME] [--authenticate] [--verbose]
  opens the report window; with an SMTP option its "Email..." sends through that
  server, else its compose dialog asks for the SMTP settings
  the SMTP password is read from TESSAREL_SMTP_PASSWORD
  --verbose: the web engine's own messages too
</source>
        <translation>użycie: tessarel show INCIDENT.json [--smtp-server HOST[:PORT]] [--sender ADDR]
       [--user NAME] [--authenticate] [--verbose]
  otwiera okno raportu; z opcją SMTP jego „E-mail...” wysyła przez ten serwer,
  w przeciwnym razie okno tworzenia wiadomości pyta o ustawienia SMTP
  hasło SMTP jest czytane z TESSAREL_SMTP_PASSWORD
  --verbose: także własne komunikaty silnika WWW
</translation>
    </message>
    <message id="507">
        <source>usage: tessarel pdf INCIDENT.json -o REPORT.pdf [--timeout SECONDS] [--quiet] [--verbose]
       [--allow-missing-frame]
       tessarel pdf INCIDENT.json... -o DIR/ [--jobs N] [--timeout SECONDS] [--quiet]
       [--verbose] [--allow-missing-frame]
  one PDF per incident in DIR with several incidents or -o ending in /: A.json
  becomes DIR/A.pdf; DIR/ is made when it does not exist (not its parent)
  with - as the only incident, the incidents' paths are read from standard input,
  one a line
  --timeout   the limit for loading the page and for writing the PDF, each
              (1 to 3600 seconds; default 60)
  --jobs      pages rendered at a time (1 to 64; default: the cores, at most 4)
  --quiet     no step lines and no progress bar; failures are still told
  --verbose   the web engine's own messages too
  --allow-missing-frame  write the PDF when the camera frame cannot be read,
              saying so on standard error (else that is bad input, exit 2)
  exit codes: 0 written, 1 no receipt table in the template, 2 bad input,
  3 not rendered or not written; several incidents: the highest of theirs
</source>
        <translation>użycie: tessarel pdf INCIDENT.json -o REPORT.pdf [--timeout SECONDS] [--quiet] [--verbose]
       [--allow-missing-frame]
       tessarel pdf INCIDENT.json... -o DIR/ [--jobs N] [--timeout SECONDS] [--quiet]
       [--verbose] [--allow-missing-frame]
  jeden PDF na zdarzenie w DIR przy kilku zdarzeniach lub gdy -o kończy się na /:
  A.json staje się DIR/A.pdf; DIR/ jest tworzony, gdy go nie ma (nie jego rodzic)
  z - jako jedynym zdarzeniem ścieżki zdarzeń są czytane ze standardowego wejścia,
  po jednej w wierszu
  --timeout   limit na wczytanie strony i na zapis PDF, każdy z osobna
              (od 1 do 3600 sekund; domyślnie 60)
  --jobs      strony renderowane naraz (od 1 do 64; domyślnie: liczba rdzeni, najwyżej 4)
  --quiet     bez wierszy kroków i paska postępu; błędy są nadal zgłaszane
  --verbose   także własne komunikaty silnika WWW
  --allow-missing-frame  zapisz PDF, gdy nie można odczytać klatki z kamery,
              zgłaszając to na standardowym wyjściu błędów (inaczej błędne dane, kod 2)
  kody wyjścia: 0 zapisano, 1 brak tabeli paragonu w szablonie, 2 błędne dane wejściowe,
  3 nie wyrenderowano lub nie zapisano; kilka zdarzeń: najwyższy z ich kodów
</translation>
    </message>
    <message id="508">
        <source>usage: tessarel mail INCIDENT.json --to ADDR[;ADDR...] [--cc ADDR[;ADDR...]]
       [--subject TEXT] [--message TEXT] --smtp-server HOST[:PORT]
       --sender ADDR [--user NAME [--oauth2]] [--security auto|starttls|tls|none]
       [--quiet] [--allow-missing-frame]
       tessarel mail --check [INCIDENT.json --to ...] --smtp-server HOST[:PORT]
       [--user NAME [--oauth2]] [--security auto|starttls|tls|none]
  with --user the password is read from TESSAREL_SMTP_PASSWORD, else one line
  from standard input
  --oauth2    sign in with a bearer token (OAUTHBEARER or XOAUTH2) instead of a
              password: TESSAREL_SMTP_OAUTH2_TOKEN, else the first line printed by
              TESSAREL_SMTP_TOKEN_COMMAND, a program with arguments split like a
              shell would, run without one, for each send, within 30 s, e.g.
              TESSAREL_SMTP_TOKEN_COMMAND='/usr/bin/secret-tool lookup smtp-token ops'
  --security  instead of TESSAREL_SMTP_SECURITY, which defaults to auto;
              auto: TLS from the first byte on port 465, else STARTTLS when
              offered, demanded when a password or token goes out;
              starttls: STARTTLS demanded; tls: TLS from the first byte on any port;
              none: no TLS, and no password or token except to this machine
  --quiet     no step lines and no upload progress; failures are still told
  --allow-missing-frame  send the report when the camera frame cannot be read,
              saying so on standard error (else that is bad input, exit 2)
  --check     connect, greet, start TLS, sign in when --user is given, and quit:
              one line a step on standard error; nothing is sent. Takes the
              whole send line too: its addresses and incident file are checked
              as a send checks them, and the same connection is tried
  exit codes: 0 sent (checked), 1 no receipt table, 2 bad input, 3 server not
  reached, 4 no TLS, 5 sign-in failed, 6 recipient refused, 7 message refused,
  8 other failure
</source>
        <translation>użycie: tessarel mail INCIDENT.json --to ADDR[;ADDR...] [--cc ADDR[;ADDR...]]
       [--subject TEXT] [--message TEXT] --smtp-server HOST[:PORT]
       --sender ADDR [--user NAME [--oauth2]] [--security auto|starttls|tls|none]
       [--quiet] [--allow-missing-frame]
       tessarel mail --check [INCIDENT.json --to ...] --smtp-server HOST[:PORT]
       [--user NAME [--oauth2]] [--security auto|starttls|tls|none]
  z --user hasło jest czytane z TESSAREL_SMTP_PASSWORD, w przeciwnym razie jeden
  wiersz ze standardowego wejścia
  --oauth2    logowanie tokenem okaziciela (OAUTHBEARER lub XOAUTH2) zamiast hasła:
              TESSAREL_SMTP_OAUTH2_TOKEN, w przeciwnym razie pierwszy wiersz wypisany
              przez TESSAREL_SMTP_TOKEN_COMMAND, program z argumentami podzielonymi jak
              w powłoce, uruchamiany bez niej, przy każdym wysłaniu, w ciągu 30 s, np.
              TESSAREL_SMTP_TOKEN_COMMAND='/usr/bin/secret-tool lookup smtp-token ops'
  --security  zamiast TESSAREL_SMTP_SECURITY, domyślnie auto;
              auto: TLS od pierwszego bajtu na porcie 465, w przeciwnym razie STARTTLS,
              gdy jest oferowany, wymagany, gdy wysyłane jest hasło lub token;
              starttls: STARTTLS wymagany; tls: TLS od pierwszego bajtu na każdym porcie;
              none: bez TLS i bez hasła lub tokenu, chyba że do tego komputera
  --quiet     bez wierszy kroków i postępu wysyłania; błędy są nadal zgłaszane
  --allow-missing-frame  wyślij raport, gdy nie można odczytać klatki z kamery,
              zgłaszając to na standardowym wyjściu błędów (inaczej błędne dane, kod 2)
  --check     połączenie, powitanie, start TLS, logowanie, gdy podano --user, i koniec:
              jeden wiersz na krok na standardowym wyjściu błędów; nic nie jest
              wysyłane. Przyjmuje też cały wiersz wysyłania: jego adresy i plik
              zdarzenia są sprawdzane jak przy wysyłaniu i próbowane jest to samo połączenie
  kody wyjścia: 0 wysłano (sprawdzono), 1 brak tabeli paragonu, 2 błędne dane wejściowe,
  3 serwer nieosiągalny, 4 brak TLS, 5 logowanie nieudane, 6 odbiorca odrzucony,
  7 wiadomość odrzucona, 8 inny błąd
</translation>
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
        <source>Use the &amp;default SMTP server</source>
        <translation>Użyj do&amp;myślnego serwera SMTP</translation>
    </message>
    <message id="dlg332.8">
        <source>Use the &amp;following SMTP server:</source>
        <translation>Użyj &amp;następującego serwera SMTP:</translation>
    </message>
    <message id="dlg332.11">
        <source>SMTP server requires outgoing aut&amp;hentication</source>
        <translation>Serwer SMTP wymaga &amp;uwierzytelniania poczty wychodzącej</translation>
    </message>
    <message id="dlg332.14">
        <source>&amp;Send</source>
        <translation>&amp;Wyślij</translation>
    </message>
    <message id="dlg332.15">
        <source>Cance&amp;l</source>
        <translation>Anu&amp;luj</translation>
    </message>
    <message id="dlg332.16">
        <source>&amp;To:</source>
        <translation>D&amp;o:</translation>
    </message>
    <message id="dlg332.17">
        <source>&amp;Cc:</source>
        <translation>&amp;DW:</translation>
    </message>
    <message id="dlg332.18">
        <source>Su&amp;bject:</source>
        <translation>&amp;Temat:</translation>
    </message>
    <message id="dlg332.19">
        <source>&amp;Message:</source>
        <translation>Wi&amp;adomość:</translation>
    </message>
    <message id="dlg332.20">
        <source>SMTP Se&amp;rver:</source>
        <translation>Se&amp;rwer SMTP:</translation>
    </message>
    <message id="dlg332.21">
        <source>&amp;User Name:</source>
        <translation>Na&amp;zwa użytkownika:</translation>
    </message>
    <message id="dlg332.22">
        <source>Pass&amp;word:</source>
        <translation>&amp;Hasło:</translation>
    </message>
    <message id="dlg332.23">
        <source>Sender E-mail &amp;Address:</source>
        <translation>Adr&amp;es e-mail nadawcy:</translation>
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
    <message id="300">
        <source>Page %u of %u</source>
        <translation>Strona %u z %u</translation>
    </message>
    <message id="301">
        <source>Printed %s</source>
        <translation>Wydrukowano %s</translation>
    </message>
    <message id="302">
        <source>%s: %s</source>
        <translation>%s: %s</translation>
    </message>
    <message id="303">
        <source>  |  </source>
        <translation>  |  </translation>
    </message>
    <message id="304">
        <source> – </source>
        <translation> – </translation>
    </message>
    <message id="305">
        <source> </source>
        <translation> </translation>
    </message>
    <message id="310">
        <source>Repeated hour</source>
        <translation>Powtórzona godzina</translation>
    </message>
    <message id="311">
        <source>Skipped hour</source>
        <translation>Pominięta godzina</translation>
    </message>
    <message id="330">
        <source>Sent to the printer %s as job %d</source>
        <translation>Wysłano do drukarki %s jako zadanie %d</translation>
    </message>
    <message id="331">
        <source>Not printed on %s: %s</source>
        <translation>Nie wydrukowano na %s: %s</translation>
    </message>
    <message id="332">
        <source>Printed to %s</source>
        <translation>Wydrukowano do %s</translation>
    </message>
    <message id="333">
        <source>Not printed: %s</source>
        <translation>Nie wydrukowano: %s</translation>
    </message>
    <message id="334">
        <source>Print Preview</source>
        <translation>Podgląd wydruku</translation>
    </message>
    <message id="335">
        <source>Page %d of %d</source>
        <translation>Strona %d z %d</translation>
    </message>
    <message id="336">
        <source>&amp;Print...</source>
        <translation>&amp;Drukuj...</translation>
    </message>
    <message id="337">
        <source>&amp;Close</source>
        <translation>&amp;Zamknij</translation>
    </message>
    <message id="338">
        <source>Fit &amp;width</source>
        <translation>Dopasuj &amp;szerokość</translation>
    </message>
    <message id="339">
        <source>Fit p&amp;age</source>
        <translation>Dopasuj s&amp;tronę</translation>
    </message>
    <message id="340">
        <source>Zoom &amp;in</source>
        <translation>Po&amp;większ</translation>
    </message>
    <message id="341">
        <source>Zoom &amp;out</source>
        <translation>Po&amp;mniejsz</translation>
    </message>
    <message id="342">
        <source>Could not generate the print preview.</source>
        <translation>Nie można utworzyć podglądu wydruku.</translation>
    </message>
    <message id="350">
        <source>Saved the evidence package to %s, signed by %s</source>
        <translation>Zapisano pakiet dowodowy w %s, podpisany przez %s</translation>
    </message>
    <message id="351">
        <source>Saved the evidence package to %s, unsigned (TESSAREL_SIGN_KEY names no signing key)</source>
        <translation>Zapisano pakiet dowodowy w %s, bez podpisu (TESSAREL_SIGN_KEY nie wskazuje klucza podpisu)</translation>
    </message>
    <message id="352">
        <source>Could not save the evidence package to %s: %s</source>
        <translation>Nie można zapisać pakietu dowodowego w %s: %s</translation>
    </message>
    <message id="400">
        <source>The camera frame could not be read: %s: %s</source>
        <translation>Nie można odczytać klatki z kamery: %s: %s</translation>
    </message>
    <message id="401">
        <source>The logo could not be read: %s: %s</source>
        <translation>Nie można odczytać logo: %s: %s</translation>
    </message>
    <message id="402">
        <source>Not a regular file</source>
        <translation>To nie jest zwykły plik</translation>
    </message>
    <message id="403">
        <source>Larger than 256 MiB</source>
        <translation>Większy niż 256 MiB</translation>
    </message>
    <message id="404">
        <source>The file is empty</source>
        <translation>Plik jest pusty</translation>
    </message>
    <message id="405">
        <source>It could not be copied into the report's folder</source>
        <translation>Nie można go skopiować do folderu raportu</translation>
    </message>
    <message id="406">
        <source>Print the report without its camera frame?</source>
        <translation>Wydrukować raport bez klatki z kamery?</translation>
    </message>
    <message id="407">
        <source>Save the report without its camera frame?</source>
        <translation>Zapisać raport bez klatki z kamery?</translation>
    </message>
    <message id="408">
        <source>Send the report without its camera frame?</source>
        <translation>Wysłać raport bez klatki z kamery?</translation>
    </message>
    <message id="409">
        <source>%s

The report does not show the camera frame, which is its evidence. %s</source>
        <translation>%s

Raport nie pokazuje klatki z kamery, która jest jego dowodem. %s</translation>
    </message>
    <message id="450">
        <source>connecting to</source>
        <translation>Łączenie z</translation>
    </message>
    <message id="451">
        <source>signing in to</source>
        <translation>Logowanie do</translation>
    </message>
    <message id="452">
        <source>sending to</source>
        <translation>Wysyłanie do</translation>
    </message>
    <message id="453">
        <source>What to do: check the server's name and port; if they are right, ask IT whether the server is running.</source>
        <translation>Co zrobić: sprawdź nazwę i port serwera; jeśli są poprawne, zapytaj dział IT, czy serwer działa.</translation>
    </message>
    <message id="454">
        <source>What to do: check the user name and password; if they are right, ask IT about the account.</source>
        <translation>Co zrobić: sprawdź nazwę użytkownika i hasło; jeśli są poprawne, zapytaj dział IT o konto.</translation>
    </message>
    <message id="455">
        <source>What to do: ask IT about the server's encryption (STARTTLS).</source>
        <translation>Co zrobić: zapytaj dział IT o szyfrowanie (STARTTLS) serwera.</translation>
    </message>
    <message id="456">
        <source>What to do: check the addresses in To and Cc.</source>
        <translation>Co zrobić: sprawdź adresy w polach Do i DW.</translation>
    </message>
    <message id="457">
        <source>What to do: check the sender's address; if it is right, ask IT whether the server takes mail from it.</source>
        <translation>Co zrobić: sprawdź adres nadawcy; jeśli jest poprawny, zapytaj dział IT, czy serwer przyjmuje z niego pocztę.</translation>
    </message>
    <message id="458">
        <source>What to do: ask IT about the server; or save the report and attach it to a mail by hand.</source>
        <translation>Co zrobić: zapytaj dział IT o serwer; albo zapisz raport i dołącz go ręcznie do wiadomości.</translation>
    </message>
    <message id="459">
        <source>What to do: ask the recipients whether it arrived before sending it again.</source>
        <translation>Co zrobić: zapytaj odbiorców, czy dotarł, zanim wyślesz go ponownie.</translation>
    </message>
    <message id="460">
        <source>What to do: ask IT about this machine's mail setup; or save the report and attach it to a mail by hand.</source>
        <translation>Co zrobić: zapytaj dział IT o konfigurację poczty na tym komputerze; albo zapisz raport i dołącz go ręcznie do wiadomości.</translation>
    </message>
    <message id="461">
        <source>What to do: choose an SMTP server in the E-mail dialog, or ask IT to install a local mail transport (such as the msmtp-mta or postfix package).</source>
        <translation>Co zrobić: wybierz serwer SMTP w oknie E-mail albo poproś dział IT o zainstalowanie lokalnego transportu poczty (np. pakietu msmtp-mta lub postfix).</translation>
    </message>
    <message id="462">
        <source>no local mail transport is installed (no sendmail program was found)</source>
        <translation>nie zainstalowano lokalnego transportu poczty (nie znaleziono programu sendmail)</translation>
    </message>
    <message id="463">
        <source>Nothing was sent.</source>
        <translation>Nic nie zostało wysłane.</translation>
    </message>
    <message id="464">
        <source>Sent to %s.</source>
        <translation>Wysłano do %s.</translation>
    </message>
    <message id="465">
        <source>the local mail transport %s did not take the message</source>
        <translation>lokalny transport poczty %s nie przyjął wiadomości</translation>
    </message>
    <message id="466">
        <source>Choose To recipients</source>
        <translation>Wybierz odbiorców Do</translation>
    </message>
    <message id="467">
        <source>Choose Cc recipients</source>
        <translation>Wybierz odbiorców DW</translation>
    </message>
    <message id="550">
        <source>%1 %2 (UTC%3)</source>
        <translation>%1 %2 (UTC%3)</translation>
    </message>
    <message id="551">
        <source>%1 (UTC%2)</source>
        <translation>%1 (UTC%2)</translation>
    </message>
    <message id="552">
        <source>%1 UTC</source>
        <translation>%1 UTC</translation>
    </message>
    <message id="553">
        <source>%1 or %2</source>
        <translation>%1 lub %2</translation>
    </message>
    <message id="554">
        <source>%1: %2, that is %3</source>
        <translation>%1: %2, czyli %3</translation>
    </message>
    <message id="555">
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message id="556">
        <source>%1 (no such time in %2)</source>
        <translation>%1 (taki czas nie istnieje w %2)</translation>
    </message>
    <message id="557">
        <source>%1 %2 falls in the hour that repeats when the clocks go back in %3: it is %4 or %5, and the incident gives no UTC time to tell which.</source>
        <translation>%1 %2 przypada na godzinę, która się powtarza, gdy w %3 cofa się zegary: to %4 lub %5, a zdarzenie nie podaje czasu UTC, który by to rozstrzygnął.</translation>
    </message>
    <message id="558">
        <source>%1 %2 falls in the hour that repeats when the clocks go back in %3; the UTC time given makes it %4.</source>
        <translation>%1 %2 przypada na godzinę, która się powtarza, gdy w %3 cofa się zegary; podany czas UTC wskazuje %4.</translation>
    </message>
    <message id="559">
        <source>%1 %2 does not exist in %3: the clocks skip that hour when they go forward, so the clock that wrote it was not on the zone's time.</source>
        <translation>%1 %2 nie istnieje w %3: zegary pomijają tę godzinę, gdy przesuwa się je do przodu, więc zegar, który ją zapisał, nie chodził według czasu strefy.</translation>
    </message>
    <message id="560">
        <source>The till's time is %1 before the camera's.</source>
        <translation>Czas kasy jest o %1 wcześniejszy niż czas kamery.</translation>
    </message>
    <message id="561">
        <source>The till's time is %1 after the camera's.</source>
        <translation>Czas kasy jest o %1 późniejszy niż czas kamery.</translation>
    </message>
    <message id="562">
        <source>The till's time and the camera's are the same.</source>
        <translation>Czas kasy i czas kamery są takie same.</translation>
    </message>
    <message id="563">
        <source>Time zone: %1</source>
        <translation>Strefa czasowa: %1</translation>
    </message>
    <message id="564">
        <source>The time zone %1 (%2) is not known on this machine; the times are read in %3.</source>
        <translation>Strefa czasowa %1 (%2) nie jest znana na tym komputerze; czasy są odczytywane w %3.</translation>
    </message>
    <message id="565">
        <source>from the incident</source>
        <translation>ze zdarzenia</translation>
    </message>
    <message id="566">
        <source>from TESSAREL_TIME_ZONE</source>
        <translation>z TESSAREL_TIME_ZONE</translation>
    </message>
    <message id="567">
        <source>%1 h</source>
        <translation>%1 godz.</translation>
    </message>
    <message id="568">
        <source>%1 min</source>
        <translation>%1 min</translation>
    </message>
    <message id="569">
        <source>%1 s</source>
        <translation>%1 s</translation>
    </message>
    <message id="570">
        <source>%1 on the page, %2, is not the local time of the UTC time given, %3: the clock that wrote one of them, or the zone, is off.</source>
        <translation>%1 na stronie, %2, nie jest czasem lokalnym podanego czasu UTC, %3: zegar, który zapisał jeden z nich, albo strefa jest błędny.</translation>
    </message>
</context>
</TS>
