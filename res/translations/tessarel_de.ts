<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>tessarel</name>
    <message id="132">
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message id="162">
        <source>Frame Time</source>
        <translation>Zeitpunkt des Bildes</translation>
    </message>
    <message id="163">
        <source>Transaction Time</source>
        <translation>Zeitpunkt der Transaktion</translation>
    </message>
    <message id="164">
        <source>Image</source>
        <translation>Bild</translation>
    </message>
    <message id="165">
        <source>NO IMAGE IS FOUND FOR THE CURRENT RECEIPT</source>
        <translation>FÜR DEN AKTUELLEN BELEG WURDE KEIN BILD GEFUNDEN</translation>
    </message>
    <message id="166">
        <source>Incident Date</source>
        <translation>Datum des Vorfalls</translation>
    </message>
    <message id="167">
        <source>Receipt</source>
        <translation>Beleg</translation>
    </message>
    <message id="183">
        <source>The incident report has been successfully sent.</source>
        <translation>Der Vorfallbericht wurde erfolgreich gesendet.</translation>
    </message>
    <message id="184">
        <source>Could not send e-mail.
%s</source>
        <translation>E-Mail konnte nicht gesendet werden.
%s</translation>
    </message>
    <message id="185">
        <source>User canceled.</source>
        <translation>Vom Benutzer abgebrochen.</translation>
    </message>
    <message id="186">
        <source>Could not connect to the Internet</source>
        <translation>Keine Verbindung zum Internet</translation>
    </message>
    <message id="187">
        <source>Please setup your e-mail account and try again.</source>
        <translation>Bitte richten Sie Ihr E-Mail-Konto ein und versuchen Sie es erneut.</translation>
    </message>
    <message id="188">
        <source>The mail transport could not send the message.</source>
        <translation>Der Mail-Transport konnte die Nachricht nicht senden.</translation>
    </message>
    <message id="189">
        <source>Could not send e-mail.</source>
        <translation>E-Mail konnte nicht gesendet werden.</translation>
    </message>
    <message id="190">
        <source>Please enter an e-mail address in the To field and try again.</source>
        <translation>Bitte geben Sie im Feld „An“ eine E-Mail-Adresse ein und versuchen Sie es erneut.</translation>
    </message>
    <message id="201">
        <source>%s the SMTP server %s failed: it refused %s: %s</source>
        <translation>%s dem SMTP-Server %s ist fehlgeschlagen: er hat %s abgelehnt: %s</translation>
    </message>
    <message id="202">
        <source>%s the SMTP server %s failed: %s.</source>
        <translation>%s dem SMTP-Server %s ist fehlgeschlagen: %s.</translation>
    </message>
    <message id="203">
        <source>%s the SMTP server %s failed: %s</source>
        <translation>%s dem SMTP-Server %s ist fehlgeschlagen: %s</translation>
    </message>
    <message id="204">
        <source>%s the SMTP server %s failed: it does not offer encryption (STARTTLS), and the password is sent only over an encrypted connection.</source>
        <translation>%s dem SMTP-Server %s ist fehlgeschlagen: er bietet keine Verschlüsselung (STARTTLS) an, und das Passwort wird nur über eine verschlüsselte Verbindung gesendet.</translation>
    </message>
    <message id="205">
        <source>%s the SMTP server %s failed: it refused encryption (STARTTLS): %s; the password is sent only over an encrypted connection.</source>
        <translation>%s dem SMTP-Server %s ist fehlgeschlagen: er hat die Verschlüsselung (STARTTLS) abgelehnt: %s; das Passwort wird nur über eine verschlüsselte Verbindung gesendet.</translation>
    </message>
    <message id="206">
        <source>%s the SMTP server %s: it may have accepted the mail, but %s. It was not sent again.</source>
        <translation>%s dem SMTP-Server %s: er hat die Mail möglicherweise angenommen, aber %s. Sie wurde nicht erneut gesendet.</translation>
    </message>
    <message id="207">
        <source>The send was canceled before the message reached the SMTP server %s; nothing was sent.</source>
        <translation>Das Senden wurde abgebrochen, bevor die Nachricht den SMTP-Server %s erreichte; es wurde nichts gesendet.</translation>
    </message>
    <message id="208">
        <source>"%s" is neither an e-mail address nor a name in the address book; nothing was sent.</source>
        <translation>„%s“ ist weder eine E-Mail-Adresse noch ein Name im Adressbuch; es wurde nichts gesendet.</translation>
    </message>
    <message id="209">
        <source>Handing the mail to the local mail transport %s failed: %s.</source>
        <translation>Die Übergabe der Mail an den lokalen Mail-Transport %s ist fehlgeschlagen: %s.</translation>
    </message>
    <message id="210">
        <source>%s
Then the mail transport was tried: %s</source>
        <translation>%s
Danach wurde der Mail-Transport versucht: %s</translation>
    </message>
    <message id="211">
        <source>The mail transport refused the message (error %u).</source>
        <translation>Der Mail-Transport hat die Nachricht abgelehnt (Fehler %u).</translation>
    </message>
    <message id="212">
        <source>Sending the incident report: %s the SMTP server %s...
%s elapsed</source>
        <translation>Der Vorfallbericht wird gesendet: %s dem SMTP-Server %s...
%s vergangen</translation>
    </message>
    <message id="213">
        <source>Handing the incident report to the local mail transport %s...</source>
        <translation>Der Vorfallbericht wird an den lokalen Mail-Transport %s übergeben...</translation>
    </message>
    <message id="214">
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message id="215">
        <source>Canceling the send to the SMTP server %s...</source>
        <translation>Das Senden an den SMTP-Server %s wird abgebrochen...</translation>
    </message>
    <message id="216">
        <source>it did not confirm the message in time</source>
        <translation>er hat die Nachricht nicht rechtzeitig bestätigt</translation>
    </message>
    <message id="217">
        <source>the connection ended before it confirmed the message</source>
        <translation>die Verbindung endete, bevor er die Nachricht bestätigte</translation>
    </message>
    <message id="218">
        <source>the send was canceled after the message had reached it</source>
        <translation>das Senden wurde abgebrochen, nachdem die Nachricht ihn erreicht hatte</translation>
    </message>
    <message id="219">
        <source>%s the SMTP server %s failed: the connection ended before the message was handed over.</source>
        <translation>%s dem SMTP-Server %s ist fehlgeschlagen: die Verbindung endete, bevor die Nachricht übergeben war.</translation>
    </message>
    <message id="220">
        <source>the session</source>
        <translation>die Sitzung</translation>
    </message>
    <message id="221">
        <source>the greeting of this machine (EHLO)</source>
        <translation>die Begrüßung dieses Rechners (EHLO)</translation>
    </message>
    <message id="222">
        <source>encryption (STARTTLS)</source>
        <translation>die Verschlüsselung (STARTTLS)</translation>
    </message>
    <message id="223">
        <source>the login</source>
        <translation>die Anmeldung</translation>
    </message>
    <message id="224">
        <source>the sender</source>
        <translation>den Absender</translation>
    </message>
    <message id="225">
        <source>a recipient</source>
        <translation>einen Empfänger</translation>
    </message>
    <message id="226">
        <source>the message</source>
        <translation>die Nachricht</translation>
    </message>
    <message id="227">
        <source>%s the SMTP server %s failed: it did not answer in time, and the message was not handed over.</source>
        <translation>%s dem SMTP-Server %s ist fehlgeschlagen: er hat nicht rechtzeitig geantwortet, und die Nachricht wurde nicht übergeben.</translation>
    </message>
    <message id="228">
        <source>Handing the mail to the local mail transport %s: it may have taken the mail: %s. It was not sent again.</source>
        <translation>Übergabe der Mail an den lokalen Mail-Transport %s: er hat die Mail möglicherweise angenommen: %s. Sie wurde nicht erneut gesendet.</translation>
    </message>
    <message id="229">
        <source>Saved to %s</source>
        <translation>Gespeichert unter %s</translation>
    </message>
    <message id="245">
        <source>The private temporary folder %s %s, so it is not used: this report keeps its files in a fresh private folder, %s</source>
        <translation>Der private temporäre Ordner %s %s und wird daher nicht verwendet: Dieser Bericht legt seine Dateien in einem neuen privaten Ordner ab, %s</translation>
    </message>
    <message id="246">
        <source>The template's receipt row (&lt;TR id="TRRow"&gt;) has no CR LF line end and three tabs before its &lt;/TR&gt;, so the receipt cell lands inside the row's markup; keep that line as in samples/template.htm</source>
        <translation>Die Belegzeile der Vorlage (&lt;TR id="TRRow"&gt;) hat kein CR-LF-Zeilenende und keine drei Tabulatoren vor ihrem &lt;/TR&gt;, sodass die Belegzelle im Markup der Zeile landet; lassen Sie diese Zeile wie in samples/template.htm</translation>
    </message>
    <message id="247">
        <source>The template passed is the name of a file, %s, not HTML: a template is passed as its text (the file's contents), never as its path</source>
        <translation>Die übergebene Vorlage ist der Name einer Datei, %s, kein HTML: Eine Vorlage wird als ihr Text (der Inhalt der Datei) übergeben, nie als ihr Pfad</translation>
    </message>
    <message id="500">
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message id="501">
        <source>Select All</source>
        <translation>Alles auswählen</translation>
    </message>
    <message id="502">
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message id="503">
        <source>Save...</source>
        <translation>Speichern...</translation>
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
        <translation>Aufruf: tessarel BEFEHL ...
  compose INCIDENT.json [-o OUT] [--utf8]   die Berichtsseite zusammensetzen
  show INCIDENT.json [--smtp-server HOST[:PORT]] [--sender ADDR]
       [--user NAME] [--authenticate] [--verbose]
                                            das Berichtsfenster öffnen
  pdf INCIDENT.json -o REPORT.pdf [--timeout SECONDS] [--quiet] [--verbose]
                                            den Bericht als PDF speichern
  pdf INCIDENT.json... -o DIR/ [--jobs N] [--timeout SECONDS] [--quiet]
                                            ein PDF je Vorfall; - liest
                                            die Vorfälle von stdin
  mail INCIDENT.json --to ADDR[;ADDR...] [--cc ADDR[;ADDR...]]
       [--subject TEXT] [--message TEXT] --smtp-server HOST[:PORT]
       --sender ADDR [--user NAME [--oauth2]] [--security MODE] [--quiet]
                                            den Bericht über SMTP senden
  mail --check [INCIDENT.json --to ...] --smtp-server HOST[:PORT]
       [--user NAME [--oauth2]] [--security MODE]
                                            den SMTP-Server prüfen, nichts senden
  export INCIDENT.json... -o CASE/ [--sign KEY] [--tsa URL] [--jobs N] [--quiet]
                                            ein Beweispaket schreiben (BagIt)
  verify CASE/ [--trust CA.pem]             ein Beweispaket prüfen
  --version                                 die Version des Werkzeugs und der Bibliothek
  (tessarel BEFEHL --help: die Optionen dieses Befehls; tessarel mail --help:
   auch die Anmelde- und TLS-Auswahl)
</translation>
    </message>
    <message id="505">
        <source>usage: tessarel compose INCIDENT.json [-o OUT] [--utf8]
  writes the report page to OUT, else to standard output: UTF-16LE without a
  byte-order mark, as the report file holds it, or UTF-8 with --utf8
  exit codes: 0 composed, 1 no receipt table in the template, 2 bad input
</source>
        <translation>Aufruf: tessarel compose INCIDENT.json [-o OUT] [--utf8]
  schreibt die Berichtsseite nach OUT, sonst auf die Standardausgabe: UTF-16LE
  ohne Byte-Order-Mark, wie die Berichtsdatei sie enthält, oder UTF-8 mit --utf8
  Exit-Codes: 0 zusammengesetzt, 1 keine Belegtabelle in der Vorlage, 2 ungültige Eingabe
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
        <translation>Aufruf: tessarel show INCIDENT.json [--smtp-server HOST[:PORT]] [--sender ADDR]
       [--user NAME] [--authenticate] [--verbose]
  öffnet das Berichtsfenster; mit einer SMTP-Option sendet sein „E-Mail...“ über
  diesen Server, sonst fragt sein Dialog zum Verfassen nach den SMTP-Einstellungen
  das SMTP-Passwort wird aus TESSAREL_SMTP_PASSWORD gelesen
  --verbose: auch die eigenen Meldungen der Web-Engine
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
        <translation>Aufruf: tessarel pdf INCIDENT.json -o REPORT.pdf [--timeout SECONDS] [--quiet] [--verbose]
       [--allow-missing-frame]
       tessarel pdf INCIDENT.json... -o DIR/ [--jobs N] [--timeout SECONDS] [--quiet]
       [--verbose] [--allow-missing-frame]
  ein PDF je Vorfall in DIR bei mehreren Vorfällen oder wenn -o auf / endet: aus
  A.json wird DIR/A.pdf; DIR/ wird angelegt, wenn es fehlt (nicht sein Elternordner)
  mit - als einzigem Vorfall werden die Pfade der Vorfälle von der Standardeingabe
  gelesen, einer je Zeile
  --timeout   die Frist für das Laden der Seite und für das Schreiben des PDF, je
              (1 bis 3600 Sekunden; Standard 60)
  --jobs      gleichzeitig gerenderte Seiten (1 bis 64; Standard: die Kerne, höchstens 4)
  --quiet     keine Schrittzeilen und kein Fortschrittsbalken; Fehler werden weiter gemeldet
  --verbose   auch die eigenen Meldungen der Web-Engine
  --allow-missing-frame  das PDF schreiben, wenn das Kamerabild nicht gelesen werden kann,
              und das auf der Standardfehlerausgabe melden (sonst ungültige Eingabe, Exit 2)
  Exit-Codes: 0 geschrieben, 1 keine Belegtabelle in der Vorlage, 2 ungültige Eingabe,
  3 nicht gerendert oder nicht geschrieben; mehrere Vorfälle: der höchste von ihnen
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
        <translation>Aufruf: tessarel mail INCIDENT.json --to ADDR[;ADDR...] [--cc ADDR[;ADDR...]]
       [--subject TEXT] [--message TEXT] --smtp-server HOST[:PORT]
       --sender ADDR [--user NAME [--oauth2]] [--security auto|starttls|tls|none]
       [--quiet] [--allow-missing-frame]
       tessarel mail --check [INCIDENT.json --to ...] --smtp-server HOST[:PORT]
       [--user NAME [--oauth2]] [--security auto|starttls|tls|none]
  mit --user wird das Passwort aus TESSAREL_SMTP_PASSWORD gelesen, sonst eine Zeile
  von der Standardeingabe
  --oauth2    Anmeldung mit einem Bearer-Token (OAUTHBEARER oder XOAUTH2) statt eines
              Passworts: TESSAREL_SMTP_OAUTH2_TOKEN, sonst die erste Zeile, die
              TESSAREL_SMTP_TOKEN_COMMAND ausgibt, ein Programm mit Argumenten, getrennt
              wie von einer Shell, ohne Shell ausgeführt, bei jedem Senden, binnen 30 s, z. B.
              TESSAREL_SMTP_TOKEN_COMMAND='/usr/bin/secret-tool lookup smtp-token ops'
  --security  statt TESSAREL_SMTP_SECURITY, dessen Standard auto ist;
              auto: TLS ab dem ersten Byte auf Port 465, sonst STARTTLS, wenn
              angeboten, verlangt, wenn ein Passwort oder Token gesendet wird;
              starttls: STARTTLS verlangt; tls: TLS ab dem ersten Byte auf jedem Port;
              none: kein TLS und kein Passwort oder Token außer an diesen Rechner
  --quiet     keine Schrittzeilen und kein Upload-Fortschritt; Fehler werden weiter gemeldet
  --allow-missing-frame  den Bericht senden, wenn das Kamerabild nicht gelesen werden kann,
              und das auf der Standardfehlerausgabe melden (sonst ungültige Eingabe, Exit 2)
  --check     verbinden, begrüßen, TLS starten, anmelden, wenn --user gegeben ist, und
              beenden: eine Zeile je Schritt auf der Standardfehlerausgabe; es wird nichts
              gesendet. Nimmt auch die ganze Sendezeile: ihre Adressen und die
              Vorfalldatei werden geprüft wie beim Senden, und dieselbe Verbindung wird versucht
  Exit-Codes: 0 gesendet (geprüft), 1 keine Belegtabelle, 2 ungültige Eingabe, 3 Server
  nicht erreicht, 4 kein TLS, 5 Anmeldung fehlgeschlagen, 6 Empfänger abgelehnt,
  7 Nachricht abgelehnt, 8 anderer Fehler
</translation>
    </message>
    <message id="57344">
        <source>Incident Report</source>
        <translation>Vorfallbericht</translation>
    </message>
    <message id="61556">
        <source>Camera</source>
        <translation>Kamera</translation>
    </message>
    <message id="61565">
        <source>Site Number</source>
        <translation>Filialnummer</translation>
    </message>
    <message id="61571">
        <source>Site Name</source>
        <translation>Filialname</translation>
    </message>
    <message id="61575">
        <source>Transaction</source>
        <translation>Transaktion</translation>
    </message>
    <message id="61638">
        <source>Incident Report</source>
        <translation>Vorfallbericht</translation>
    </message>
    <message id="61639">
        <source>Terminal</source>
        <translation>Kasse</translation>
    </message>
    <message id="61640">
        <source>Please enter the outgoing mail SMTP server to use when sending e-mail.</source>
        <translation>Bitte geben Sie den SMTP-Server für ausgehende Mail ein, über den E-Mails gesendet werden.</translation>
    </message>
    <message id="61641">
        <source>Please enter the user name of the account to use when sending e-mail.</source>
        <translation>Bitte geben Sie den Benutzernamen des Kontos ein, über das E-Mails gesendet werden.</translation>
    </message>
    <message id="61642">
        <source>Please enter the e-mail address to send the incident report from.</source>
        <translation>Bitte geben Sie die E-Mail-Adresse ein, von der der Vorfallbericht gesendet wird.</translation>
    </message>
    <message id="dlg332.caption">
        <source>E-mail Incident Report</source>
        <translation>Vorfallbericht per E-Mail senden</translation>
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
        <translation>SMTP-Einstellungen</translation>
    </message>
    <message id="dlg332.7">
        <source>Use the &amp;default SMTP server</source>
        <translation>&amp;Standard-SMTP-Server verwenden</translation>
    </message>
    <message id="dlg332.8">
        <source>Use the &amp;following SMTP server:</source>
        <translation>&amp;Folgenden SMTP-Server verwenden:</translation>
    </message>
    <message id="dlg332.11">
        <source>SMTP server requires outgoing aut&amp;hentication</source>
        <translation>SMTP-Server erfordert Au&amp;thentifizierung für ausgehende Mail</translation>
    </message>
    <message id="dlg332.14">
        <source>&amp;Send</source>
        <translation>S&amp;enden</translation>
    </message>
    <message id="dlg332.15">
        <source>Cance&amp;l</source>
        <translation>A&amp;bbrechen</translation>
    </message>
    <message id="dlg332.16">
        <source>&amp;To:</source>
        <translation>&amp;An:</translation>
    </message>
    <message id="dlg332.17">
        <source>&amp;Cc:</source>
        <translation>&amp;Cc:</translation>
    </message>
    <message id="dlg332.18">
        <source>Su&amp;bject:</source>
        <translation>Bet&amp;reff:</translation>
    </message>
    <message id="dlg332.19">
        <source>&amp;Message:</source>
        <translation>&amp;Nachricht:</translation>
    </message>
    <message id="dlg332.20">
        <source>SMTP Se&amp;rver:</source>
        <translation>SMTP-Ser&amp;ver:</translation>
    </message>
    <message id="dlg332.21">
        <source>&amp;User Name:</source>
        <translation>Ben&amp;utzername:</translation>
    </message>
    <message id="dlg332.22">
        <source>Pass&amp;word:</source>
        <translation>Pass&amp;wort:</translation>
    </message>
    <message id="dlg332.23">
        <source>Sender E-mail &amp;Address:</source>
        <translation>Absender-E-Mail-A&amp;dresse:</translation>
    </message>
    <message id="dlg335.caption">
        <source>Incident Report</source>
        <translation>Vorfallbericht</translation>
    </message>
    <message id="dlg335.0">
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message id="dlg335.1">
        <source>Print Preview...</source>
        <translation>Druckvorschau...</translation>
    </message>
    <message id="dlg335.2">
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message id="dlg335.3">
        <source>Save...</source>
        <translation>Speichern...</translation>
    </message>
    <message id="dlg335.4">
        <source>Email...</source>
        <translation>E-Mail...</translation>
    </message>
    <message id="300">
        <source>Page %u of %u</source>
        <translation>Seite %u von %u</translation>
    </message>
    <message id="301">
        <source>Printed %s</source>
        <translation>Gedruckt %s</translation>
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
        <translation>Doppelte Stunde</translation>
    </message>
    <message id="311">
        <source>Skipped hour</source>
        <translation>Übersprungene Stunde</translation>
    </message>
    <message id="330">
        <source>Sent to the printer %s as job %d</source>
        <translation>An den Drucker %s als Auftrag %d gesendet</translation>
    </message>
    <message id="331">
        <source>Not printed on %s: %s</source>
        <translation>Nicht gedruckt auf %s: %s</translation>
    </message>
    <message id="332">
        <source>Printed to %s</source>
        <translation>Gedruckt in %s</translation>
    </message>
    <message id="333">
        <source>Not printed: %s</source>
        <translation>Nicht gedruckt: %s</translation>
    </message>
    <message id="334">
        <source>Print Preview</source>
        <translation>Druckvorschau</translation>
    </message>
    <message id="335">
        <source>Page %d of %d</source>
        <translation>Seite %d von %d</translation>
    </message>
    <message id="336">
        <source>&amp;Print...</source>
        <translation>&amp;Drucken...</translation>
    </message>
    <message id="337">
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message id="338">
        <source>Fit &amp;width</source>
        <translation>&amp;Breite anpassen</translation>
    </message>
    <message id="339">
        <source>Fit p&amp;age</source>
        <translation>&amp;Seite anpassen</translation>
    </message>
    <message id="340">
        <source>Zoom &amp;in</source>
        <translation>Ver&amp;größern</translation>
    </message>
    <message id="341">
        <source>Zoom &amp;out</source>
        <translation>Ver&amp;kleinern</translation>
    </message>
    <message id="342">
        <source>Could not generate the print preview.</source>
        <translation>Die Druckvorschau konnte nicht erstellt werden.</translation>
    </message>
    <message id="350">
        <source>Saved the evidence package to %s, signed by %s</source>
        <translation>Beweispaket in %s gespeichert, signiert von %s</translation>
    </message>
    <message id="351">
        <source>Saved the evidence package to %s, unsigned (TESSAREL_SIGN_KEY names no signing key)</source>
        <translation>Beweispaket in %s gespeichert, nicht signiert (TESSAREL_SIGN_KEY nennt keinen Signaturschlüssel)</translation>
    </message>
    <message id="352">
        <source>Could not save the evidence package to %s: %s</source>
        <translation>Das Beweispaket konnte nicht in %s gespeichert werden: %s</translation>
    </message>
    <message id="400">
        <source>The camera frame could not be read: %s: %s</source>
        <translation>Das Kamerabild konnte nicht gelesen werden: %s: %s</translation>
    </message>
    <message id="401">
        <source>The logo could not be read: %s: %s</source>
        <translation>Das Logo konnte nicht gelesen werden: %s: %s</translation>
    </message>
    <message id="402">
        <source>Not a regular file</source>
        <translation>Keine reguläre Datei</translation>
    </message>
    <message id="403">
        <source>Larger than 256 MiB</source>
        <translation>Größer als 256 MiB</translation>
    </message>
    <message id="404">
        <source>The file is empty</source>
        <translation>Die Datei ist leer</translation>
    </message>
    <message id="405">
        <source>It could not be copied into the report's folder</source>
        <translation>Sie konnte nicht in den Ordner des Berichts kopiert werden</translation>
    </message>
    <message id="406">
        <source>Print the report without its camera frame?</source>
        <translation>Den Bericht ohne sein Kamerabild drucken?</translation>
    </message>
    <message id="407">
        <source>Save the report without its camera frame?</source>
        <translation>Den Bericht ohne sein Kamerabild speichern?</translation>
    </message>
    <message id="408">
        <source>Send the report without its camera frame?</source>
        <translation>Den Bericht ohne sein Kamerabild senden?</translation>
    </message>
    <message id="409">
        <source>%s

The report does not show the camera frame, which is its evidence. %s</source>
        <translation>%s

Der Bericht zeigt das Kamerabild nicht, das sein Beweismittel ist. %s</translation>
    </message>
    <message id="450">
        <source>connecting to</source>
        <translation>Das Verbinden mit</translation>
    </message>
    <message id="451">
        <source>signing in to</source>
        <translation>Das Anmelden bei</translation>
    </message>
    <message id="452">
        <source>sending to</source>
        <translation>Das Senden an</translation>
    </message>
    <message id="453">
        <source>What to do: check the server's name and port; if they are right, ask IT whether the server is running.</source>
        <translation>Was tun: Prüfen Sie Namen und Port des Servers; wenn sie stimmen, fragen Sie die IT, ob der Server läuft.</translation>
    </message>
    <message id="454">
        <source>What to do: check the user name and password; if they are right, ask IT about the account.</source>
        <translation>Was tun: Prüfen Sie Benutzername und Passwort; wenn sie stimmen, fragen Sie die IT nach dem Konto.</translation>
    </message>
    <message id="455">
        <source>What to do: ask IT about the server's encryption (STARTTLS).</source>
        <translation>Was tun: Fragen Sie die IT nach der Verschlüsselung (STARTTLS) des Servers.</translation>
    </message>
    <message id="456">
        <source>What to do: check the addresses in To and Cc.</source>
        <translation>Was tun: Prüfen Sie die Adressen in An und Cc.</translation>
    </message>
    <message id="457">
        <source>What to do: check the sender's address; if it is right, ask IT whether the server takes mail from it.</source>
        <translation>Was tun: Prüfen Sie die Adresse des Absenders; wenn sie stimmt, fragen Sie die IT, ob der Server Mail von ihr annimmt.</translation>
    </message>
    <message id="458">
        <source>What to do: ask IT about the server; or save the report and attach it to a mail by hand.</source>
        <translation>Was tun: Fragen Sie die IT nach dem Server; oder speichern Sie den Bericht und hängen Sie ihn von Hand an eine Mail an.</translation>
    </message>
    <message id="459">
        <source>What to do: ask the recipients whether it arrived before sending it again.</source>
        <translation>Was tun: Fragen Sie die Empfänger, ob er angekommen ist, bevor Sie ihn erneut senden.</translation>
    </message>
    <message id="460">
        <source>What to do: ask IT about this machine's mail setup; or save the report and attach it to a mail by hand.</source>
        <translation>Was tun: Fragen Sie die IT nach der Mail-Einrichtung dieses Rechners; oder speichern Sie den Bericht und hängen Sie ihn von Hand an eine Mail an.</translation>
    </message>
    <message id="461">
        <source>What to do: choose an SMTP server in the E-mail dialog, or ask IT to install a local mail transport (such as the msmtp-mta or postfix package).</source>
        <translation>Was tun: Wählen Sie im E-Mail-Dialog einen SMTP-Server, oder bitten Sie die IT, einen lokalen Mail-Transport zu installieren (etwa das Paket msmtp-mta oder postfix).</translation>
    </message>
    <message id="462">
        <source>no local mail transport is installed (no sendmail program was found)</source>
        <translation>kein lokaler Mail-Transport ist installiert (kein sendmail-Programm gefunden)</translation>
    </message>
    <message id="463">
        <source>Nothing was sent.</source>
        <translation>Es wurde nichts gesendet.</translation>
    </message>
    <message id="464">
        <source>Sent to %s.</source>
        <translation>An %s gesendet.</translation>
    </message>
    <message id="465">
        <source>the local mail transport %s did not take the message</source>
        <translation>der lokale Mail-Transport %s hat die Nachricht nicht angenommen</translation>
    </message>
    <message id="466">
        <source>Choose To recipients</source>
        <translation>An-Empfänger wählen</translation>
    </message>
    <message id="467">
        <source>Choose Cc recipients</source>
        <translation>Cc-Empfänger wählen</translation>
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
        <translation>%1 oder %2</translation>
    </message>
    <message id="554">
        <source>%1: %2, that is %3</source>
        <translation>%1: %2, also %3</translation>
    </message>
    <message id="555">
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message id="556">
        <source>%1 (no such time in %2)</source>
        <translation>%1 (diese Zeit gibt es in %2 nicht)</translation>
    </message>
    <message id="557">
        <source>%1 %2 falls in the hour that repeats when the clocks go back in %3: it is %4 or %5, and the incident gives no UTC time to tell which.</source>
        <translation>%1 %2 fällt in die Stunde, die sich wiederholt, wenn in %3 die Uhren zurückgestellt werden: es ist %4 oder %5, und der Vorfall nennt keine UTC-Zeit, die das entscheidet.</translation>
    </message>
    <message id="558">
        <source>%1 %2 falls in the hour that repeats when the clocks go back in %3; the UTC time given makes it %4.</source>
        <translation>%1 %2 fällt in die Stunde, die sich wiederholt, wenn in %3 die Uhren zurückgestellt werden; die angegebene UTC-Zeit macht daraus %4.</translation>
    </message>
    <message id="559">
        <source>%1 %2 does not exist in %3: the clocks skip that hour when they go forward, so the clock that wrote it was not on the zone's time.</source>
        <translation>%1 %2 gibt es in %3 nicht: die Uhren überspringen diese Stunde, wenn sie vorgestellt werden, also ging die Uhr, die sie schrieb, nicht nach der Zeit der Zone.</translation>
    </message>
    <message id="560">
        <source>The till's time is %1 before the camera's.</source>
        <translation>Die Zeit der Kasse liegt %1 vor der der Kamera.</translation>
    </message>
    <message id="561">
        <source>The till's time is %1 after the camera's.</source>
        <translation>Die Zeit der Kasse liegt %1 nach der der Kamera.</translation>
    </message>
    <message id="562">
        <source>The till's time and the camera's are the same.</source>
        <translation>Die Zeit der Kasse und die der Kamera sind gleich.</translation>
    </message>
    <message id="563">
        <source>Time zone: %1</source>
        <translation>Zeitzone: %1</translation>
    </message>
    <message id="564">
        <source>The time zone %1 (%2) is not known on this machine; the times are read in %3.</source>
        <translation>Die Zeitzone %1 (%2) ist auf diesem Rechner nicht bekannt; die Zeiten werden in %3 gelesen.</translation>
    </message>
    <message id="565">
        <source>from the incident</source>
        <translation>aus dem Vorfall</translation>
    </message>
    <message id="566">
        <source>from TESSAREL_TIME_ZONE</source>
        <translation>aus TESSAREL_TIME_ZONE</translation>
    </message>
    <message id="567">
        <source>%1 h</source>
        <translation>%1 h</translation>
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
        <translation>%1 auf der Seite, %2, ist nicht die Ortszeit der angegebenen UTC-Zeit, %3: die Uhr, die eine davon schrieb, oder die Zone stimmt nicht.</translation>
    </message>
</context>
</TS>
