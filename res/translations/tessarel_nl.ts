<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="nl" sourcelanguage="en">
<context>
    <name>tessarel</name>
    <message id="132">
        <source>Description</source>
        <translation>Beschrijving</translation>
    </message>
    <message id="162">
        <source>Frame Time</source>
        <translation>Tijd van het beeld</translation>
    </message>
    <message id="163">
        <source>Transaction Time</source>
        <translation>Tijd van de transactie</translation>
    </message>
    <message id="164">
        <source>Image</source>
        <translation>Afbeelding</translation>
    </message>
    <message id="165">
        <source>NO IMAGE IS FOUND FOR THE CURRENT RECEIPT</source>
        <translation>GEEN AFBEELDING GEVONDEN VOOR DE HUIDIGE BON</translation>
    </message>
    <message id="166">
        <source>Incident Date</source>
        <translation>Datum van het incident</translation>
    </message>
    <message id="167">
        <source>Receipt</source>
        <translation>Bon</translation>
    </message>
    <message id="183">
        <source>The incident report has been successfully sent.</source>
        <translation>Het incidentrapport is verzonden.</translation>
    </message>
    <message id="184">
        <source>Could not send e-mail.
%s</source>
        <translation>Kan de e-mail niet verzenden.
%s</translation>
    </message>
    <message id="185">
        <source>User canceled.</source>
        <translation>Geannuleerd door de gebruiker.</translation>
    </message>
    <message id="186">
        <source>Could not connect to the Internet</source>
        <translation>Kan geen verbinding maken met internet</translation>
    </message>
    <message id="187">
        <source>Please setup your e-mail account and try again.</source>
        <translation>Stel uw e-mailaccount in en probeer het opnieuw.</translation>
    </message>
    <message id="188">
        <source>The mail transport could not send the message.</source>
        <translation>Het e-mailtransport kon het bericht niet verzenden.</translation>
    </message>
    <message id="189">
        <source>Could not send e-mail.</source>
        <translation>Kan de e-mail niet verzenden.</translation>
    </message>
    <message id="190">
        <source>Please enter an e-mail address in the To field and try again.</source>
        <translation>Voer een e-mailadres in het veld Aan in en probeer het opnieuw.</translation>
    </message>
    <message id="201">
        <source>%s the SMTP server %s failed: it refused %s: %s</source>
        <translation>%s de SMTP-server %s is mislukt: hij weigerde %s: %s</translation>
    </message>
    <message id="202">
        <source>%s the SMTP server %s failed: %s.</source>
        <translation>%s de SMTP-server %s is mislukt: %s.</translation>
    </message>
    <message id="203">
        <source>%s the SMTP server %s failed: %s</source>
        <translation>%s de SMTP-server %s is mislukt: %s</translation>
    </message>
    <message id="204">
        <source>%s the SMTP server %s failed: it does not offer encryption (STARTTLS), and the password is sent only over an encrypted connection.</source>
        <translation>%s de SMTP-server %s is mislukt: hij biedt geen versleuteling (STARTTLS) aan, en het wachtwoord wordt alleen via een versleutelde verbinding verzonden.</translation>
    </message>
    <message id="205">
        <source>%s the SMTP server %s failed: it refused encryption (STARTTLS): %s; the password is sent only over an encrypted connection.</source>
        <translation>%s de SMTP-server %s is mislukt: hij weigerde versleuteling (STARTTLS): %s; het wachtwoord wordt alleen via een versleutelde verbinding verzonden.</translation>
    </message>
    <message id="206">
        <source>%s the SMTP server %s: it may have accepted the mail, but %s. It was not sent again.</source>
        <translation>%s de SMTP-server %s: hij heeft de mail mogelijk aangenomen, maar %s. Hij is niet opnieuw verzonden.</translation>
    </message>
    <message id="207">
        <source>The send was canceled before the message reached the SMTP server %s; nothing was sent.</source>
        <translation>Het verzenden is geannuleerd voordat het bericht de SMTP-server %s bereikte; er is niets verzonden.</translation>
    </message>
    <message id="208">
        <source>"%s" is neither an e-mail address nor a name in the address book; nothing was sent.</source>
        <translation>"%s" is geen e-mailadres en geen naam in het adresboek; er is niets verzonden.</translation>
    </message>
    <message id="209">
        <source>Handing the mail to the local mail transport %s failed: %s.</source>
        <translation>Het overdragen van de mail aan het lokale mailtransport %s is mislukt: %s.</translation>
    </message>
    <message id="210">
        <source>%s
Then the mail transport was tried: %s</source>
        <translation>%s
Daarna is het e-mailtransport geprobeerd: %s</translation>
    </message>
    <message id="211">
        <source>The mail transport refused the message (error %u).</source>
        <translation>Het e-mailtransport heeft het bericht geweigerd (fout %u).</translation>
    </message>
    <message id="212">
        <source>Sending the incident report: %s the SMTP server %s...
%s elapsed</source>
        <translation>Het incidentrapport wordt verzonden: %s de SMTP-server %s...
%s verstreken</translation>
    </message>
    <message id="213">
        <source>Handing the incident report to the local mail transport %s...</source>
        <translation>Het incidentrapport wordt aan het lokale e-mailtransport %s overgedragen...</translation>
    </message>
    <message id="214">
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
    <message id="215">
        <source>Canceling the send to the SMTP server %s...</source>
        <translation>Het verzenden naar de SMTP-server %s wordt geannuleerd...</translation>
    </message>
    <message id="216">
        <source>it did not confirm the message in time</source>
        <translation>hij heeft het bericht niet op tijd bevestigd</translation>
    </message>
    <message id="217">
        <source>the connection ended before it confirmed the message</source>
        <translation>de verbinding werd verbroken voordat hij het bericht bevestigde</translation>
    </message>
    <message id="218">
        <source>the send was canceled after the message had reached it</source>
        <translation>het verzenden is geannuleerd nadat het bericht hem had bereikt</translation>
    </message>
    <message id="219">
        <source>%s the SMTP server %s failed: the connection ended before the message was handed over.</source>
        <translation>%s de SMTP-server %s is mislukt: de verbinding eindigde voordat het bericht was overgedragen.</translation>
    </message>
    <message id="220">
        <source>the session</source>
        <translation>de sessie</translation>
    </message>
    <message id="221">
        <source>the greeting of this machine (EHLO)</source>
        <translation>de begroeting van deze computer (EHLO)</translation>
    </message>
    <message id="222">
        <source>encryption (STARTTLS)</source>
        <translation>de versleuteling (STARTTLS)</translation>
    </message>
    <message id="223">
        <source>the login</source>
        <translation>het aanmelden</translation>
    </message>
    <message id="224">
        <source>the sender</source>
        <translation>de afzender</translation>
    </message>
    <message id="225">
        <source>a recipient</source>
        <translation>een ontvanger</translation>
    </message>
    <message id="226">
        <source>the message</source>
        <translation>het bericht</translation>
    </message>
    <message id="227">
        <source>%s the SMTP server %s failed: it did not answer in time, and the message was not handed over.</source>
        <translation>%s de SMTP-server %s is mislukt: hij antwoordde niet op tijd, en het bericht is niet overgedragen.</translation>
    </message>
    <message id="228">
        <source>Handing the mail to the local mail transport %s: it may have taken the mail: %s. It was not sent again.</source>
        <translation>Overdragen van de mail aan het lokale mailtransport %s: het heeft de mail mogelijk aangenomen: %s. Hij is niet opnieuw verzonden.</translation>
    </message>
    <message id="229">
        <source>Saved to %s</source>
        <translation>Opgeslagen in %s</translation>
    </message>
    <message id="245">
        <source>The private temporary folder %s %s, so it is not used: this report keeps its files in a fresh private folder, %s</source>
        <translation>De privé tijdelijke map %s %s en wordt daarom niet gebruikt: dit rapport bewaart zijn bestanden in een nieuwe privémap, %s</translation>
    </message>
    <message id="246">
        <source>The template's receipt row (&lt;TR id="TRRow"&gt;) has no CR LF line end and three tabs before its &lt;/TR&gt;, so the receipt cell lands inside the row's markup; keep that line as in samples/template.htm</source>
        <translation>De bonregel van de sjabloon (&lt;TR id="TRRow"&gt;) heeft geen CR LF-regeleinde en drie tabs vóór zijn &lt;/TR&gt;, zodat de boncel in de opmaak van de regel terechtkomt; houd die regel zoals in samples/template.htm</translation>
    </message>
    <message id="247">
        <source>The template passed is the name of a file, %s, not HTML: a template is passed as its text (the file's contents), never as its path</source>
        <translation>De doorgegeven sjabloon is de naam van een bestand, %s, geen HTML: een sjabloon wordt doorgegeven als tekst (de inhoud van het bestand), nooit als pad</translation>
    </message>
    <message id="500">
        <source>Copy</source>
        <translation>Kopiëren</translation>
    </message>
    <message id="501">
        <source>Select All</source>
        <translation>Alles selecteren</translation>
    </message>
    <message id="502">
        <source>Print</source>
        <translation>Afdrukken</translation>
    </message>
    <message id="503">
        <source>Save...</source>
        <translation>Opslaan...</translation>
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
        <translation>gebruik: tessarel OPDRACHT ...
  compose INCIDENT.json [-o OUT] [--utf8]   de rapportpagina samenstellen
  show INCIDENT.json [--smtp-server HOST[:PORT]] [--sender ADDR]
       [--user NAME] [--authenticate] [--verbose]
                                            het rapportvenster openen
  pdf INCIDENT.json -o REPORT.pdf [--timeout SECONDS] [--quiet] [--verbose]
                                            het rapport als PDF opslaan
  pdf INCIDENT.json... -o DIR/ [--jobs N] [--timeout SECONDS] [--quiet]
                                            één PDF per incident; - leest
                                            de incidenten van stdin
  mail INCIDENT.json --to ADDR[;ADDR...] [--cc ADDR[;ADDR...]]
       [--subject TEXT] [--message TEXT] --smtp-server HOST[:PORT]
       --sender ADDR [--user NAME [--oauth2]] [--security MODE] [--quiet]
                                            het rapport via SMTP verzenden
  mail --check [INCIDENT.json --to ...] --smtp-server HOST[:PORT]
       [--user NAME [--oauth2]] [--security MODE]
                                            de SMTP-server controleren, niets verzenden
  export INCIDENT.json... -o CASE/ [--sign KEY] [--tsa URL] [--jobs N] [--quiet]
                                            een bewijspakket schrijven (BagIt)
  verify CASE/ [--trust CA.pem]             een bewijspakket controleren
  --version                                 de versie van het programma en de bibliotheek
  (tessarel OPDRACHT --help: de opties van die opdracht; tessarel mail --help: ook
   de keuzes voor aanmelden en TLS)
</translation>
    </message>
    <message id="505">
        <source>usage: tessarel compose INCIDENT.json [-o OUT] [--utf8]
  writes the report page to OUT, else to standard output: UTF-16LE without a
  byte-order mark, as the report file holds it, or UTF-8 with --utf8
  exit codes: 0 composed, 1 no receipt table in the template, 2 bad input
</source>
        <translation>gebruik: tessarel compose INCIDENT.json [-o OUT] [--utf8]
  schrijft de rapportpagina naar OUT, anders naar de standaarduitvoer: UTF-16LE zonder
  byte-order mark, zoals het rapportbestand hem bevat, of UTF-8 met --utf8
  afsluitcodes: 0 samengesteld, 1 geen bontabel in de sjabloon, 2 ongeldige invoer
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
        <translation>gebruik: tessarel show INCIDENT.json [--smtp-server HOST[:PORT]] [--sender ADDR]
       [--user NAME] [--authenticate] [--verbose]
  opent het rapportvenster; met een SMTP-optie verzendt zijn "E-mail..." via die
  server, anders vraagt zijn opstelvenster om de SMTP-instellingen
  het SMTP-wachtwoord wordt gelezen uit TESSAREL_SMTP_PASSWORD
  --verbose: ook de eigen meldingen van de webengine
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
        <translation>gebruik: tessarel pdf INCIDENT.json -o REPORT.pdf [--timeout SECONDS] [--quiet] [--verbose]
       [--allow-missing-frame]
       tessarel pdf INCIDENT.json... -o DIR/ [--jobs N] [--timeout SECONDS] [--quiet]
       [--verbose] [--allow-missing-frame]
  één PDF per incident in DIR bij meerdere incidenten of een -o die op / eindigt:
  A.json wordt DIR/A.pdf; DIR/ wordt gemaakt als hij niet bestaat (niet zijn ouder)
  met - als enig incident worden de paden van de incidenten van de standaardinvoer
  gelezen, één per regel
  --timeout   de limiet voor het laden van de pagina en voor het schrijven van de PDF,
              elk (1 tot 3600 seconden; standaard 60)
  --jobs      pagina's die tegelijk worden gerenderd (1 tot 64; standaard: de kernen,
              hoogstens 4)
  --quiet     geen stapregels en geen voortgangsbalk; fouten worden nog steeds gemeld
  --verbose   ook de eigen meldingen van de webengine
  --allow-missing-frame  het PDF schrijven wanneer het camerabeeld niet kan worden gelezen,
              en dat op standaardfout melden (anders ongeldige invoer, exitcode 2)
  afsluitcodes: 0 geschreven, 1 geen bontabel in de sjabloon, 2 ongeldige invoer,
  3 niet gerenderd of niet geschreven; meerdere incidenten: de hoogste van hen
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
        <translation>gebruik: tessarel mail INCIDENT.json --to ADDR[;ADDR...] [--cc ADDR[;ADDR...]]
       [--subject TEXT] [--message TEXT] --smtp-server HOST[:PORT]
       --sender ADDR [--user NAME [--oauth2]] [--security auto|starttls|tls|none]
       [--quiet] [--allow-missing-frame]
       tessarel mail --check [INCIDENT.json --to ...] --smtp-server HOST[:PORT]
       [--user NAME [--oauth2]] [--security auto|starttls|tls|none]
  met --user wordt het wachtwoord gelezen uit TESSAREL_SMTP_PASSWORD, anders één
  regel van de standaardinvoer
  --oauth2    aanmelden met een bearer-token (OAUTHBEARER of XOAUTH2) in plaats van een
              wachtwoord: TESSAREL_SMTP_OAUTH2_TOKEN, anders de eerste regel die
              TESSAREL_SMTP_TOKEN_COMMAND afdrukt, een programma met argumenten gesplitst
              zoals een shell dat doet, zonder shell gestart, bij elke verzending, binnen
              30 s, bijvoorbeeld
              TESSAREL_SMTP_TOKEN_COMMAND='/usr/bin/secret-tool lookup smtp-token ops'
  --security  in plaats van TESSAREL_SMTP_SECURITY, standaard auto;
              auto: TLS vanaf de eerste byte op poort 465, anders STARTTLS als het wordt
              aangeboden, vereist wanneer een wachtwoord of token wordt verzonden;
              starttls: STARTTLS vereist; tls: TLS vanaf de eerste byte op elke poort;
              none: geen TLS, en geen wachtwoord of token behalve naar deze computer
  --quiet     geen stapregels en geen uploadvoortgang; fouten worden nog steeds gemeld
  --allow-missing-frame  het rapport verzenden wanneer het camerabeeld niet kan worden gelezen,
              en dat op standaardfout melden (anders ongeldige invoer, exitcode 2)
  --check     verbinden, begroeten, TLS starten, aanmelden als --user is gegeven, en
              stoppen: één regel per stap op de standaardfoutuitvoer; er wordt niets
              verzonden. Neemt ook de hele verzendregel: de adressen en het
              incidentbestand worden gecontroleerd zoals bij verzenden, en dezelfde
              verbinding wordt geprobeerd
  afsluitcodes: 0 verzonden (gecontroleerd), 1 geen bontabel, 2 ongeldige invoer,
  3 server niet bereikt, 4 geen TLS, 5 aanmelden mislukt, 6 ontvanger geweigerd,
  7 bericht geweigerd, 8 andere fout
</translation>
    </message>
    <message id="57344">
        <source>Incident Report</source>
        <translation>Incidentrapport</translation>
    </message>
    <message id="61556">
        <source>Camera</source>
        <translation>Camera</translation>
    </message>
    <message id="61565">
        <source>Site Number</source>
        <translation>Filiaalnummer</translation>
    </message>
    <message id="61571">
        <source>Site Name</source>
        <translation>Filiaalnaam</translation>
    </message>
    <message id="61575">
        <source>Transaction</source>
        <translation>Transactie</translation>
    </message>
    <message id="61638">
        <source>Incident Report</source>
        <translation>Incidentrapport</translation>
    </message>
    <message id="61639">
        <source>Terminal</source>
        <translation>Kassa</translation>
    </message>
    <message id="61640">
        <source>Please enter the outgoing mail SMTP server to use when sending e-mail.</source>
        <translation>Voer de SMTP-server voor uitgaande e-mail in die voor het verzenden wordt gebruikt.</translation>
    </message>
    <message id="61641">
        <source>Please enter the user name of the account to use when sending e-mail.</source>
        <translation>Voer de gebruikersnaam in van het account dat voor het verzenden wordt gebruikt.</translation>
    </message>
    <message id="61642">
        <source>Please enter the e-mail address to send the incident report from.</source>
        <translation>Voer het e-mailadres in waarvandaan het incidentrapport wordt verzonden.</translation>
    </message>
    <message id="dlg332.caption">
        <source>E-mail Incident Report</source>
        <translation>Incidentrapport e-mailen</translation>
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
        <translation>SMTP-instellingen</translation>
    </message>
    <message id="dlg332.7">
        <source>Use the &amp;default SMTP server</source>
        <translation>De stan&amp;daard-SMTP-server gebruiken</translation>
    </message>
    <message id="dlg332.8">
        <source>Use the &amp;following SMTP server:</source>
        <translation>De &amp;volgende SMTP-server gebruiken:</translation>
    </message>
    <message id="dlg332.11">
        <source>SMTP server requires outgoing aut&amp;hentication</source>
        <translation>SMTP-server vereist ver&amp;ificatie voor uitgaande e-mail</translation>
    </message>
    <message id="dlg332.14">
        <source>&amp;Send</source>
        <translation>Ver&amp;zenden</translation>
    </message>
    <message id="dlg332.15">
        <source>Cance&amp;l</source>
        <translation>Annu&amp;leren</translation>
    </message>
    <message id="dlg332.16">
        <source>&amp;To:</source>
        <translation>&amp;Aan:</translation>
    </message>
    <message id="dlg332.17">
        <source>&amp;Cc:</source>
        <translation>&amp;Cc:</translation>
    </message>
    <message id="dlg332.18">
        <source>Su&amp;bject:</source>
        <translation>Onder&amp;werp:</translation>
    </message>
    <message id="dlg332.19">
        <source>&amp;Message:</source>
        <translation>&amp;Bericht:</translation>
    </message>
    <message id="dlg332.20">
        <source>SMTP Se&amp;rver:</source>
        <translation>SMTP-se&amp;rver:</translation>
    </message>
    <message id="dlg332.21">
        <source>&amp;User Name:</source>
        <translation>&amp;Gebruikersnaam:</translation>
    </message>
    <message id="dlg332.22">
        <source>Pass&amp;word:</source>
        <translation>Wach&amp;twoord:</translation>
    </message>
    <message id="dlg332.23">
        <source>Sender E-mail &amp;Address:</source>
        <translation>E-mailadres van de a&amp;fzender:</translation>
    </message>
    <message id="dlg335.caption">
        <source>Incident Report</source>
        <translation>Incidentrapport</translation>
    </message>
    <message id="dlg335.0">
        <source>Close</source>
        <translation>Sluiten</translation>
    </message>
    <message id="dlg335.1">
        <source>Print Preview...</source>
        <translation>Afdrukvoorbeeld...</translation>
    </message>
    <message id="dlg335.2">
        <source>Print</source>
        <translation>Afdrukken</translation>
    </message>
    <message id="dlg335.3">
        <source>Save...</source>
        <translation>Opslaan...</translation>
    </message>
    <message id="dlg335.4">
        <source>Email...</source>
        <translation>E-mail...</translation>
    </message>
    <message id="300">
        <source>Page %u of %u</source>
        <translation>Pagina %u van %u</translation>
    </message>
    <message id="301">
        <source>Printed %s</source>
        <translation>Afgedrukt %s</translation>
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
        <translation>Herhaald uur</translation>
    </message>
    <message id="311">
        <source>Skipped hour</source>
        <translation>Overgeslagen uur</translation>
    </message>
    <message id="330">
        <source>Sent to the printer %s as job %d</source>
        <translation>Naar de printer %s verzonden als taak %d</translation>
    </message>
    <message id="331">
        <source>Not printed on %s: %s</source>
        <translation>Niet afgedrukt op %s: %s</translation>
    </message>
    <message id="332">
        <source>Printed to %s</source>
        <translation>Afgedrukt naar %s</translation>
    </message>
    <message id="333">
        <source>Not printed: %s</source>
        <translation>Niet afgedrukt: %s</translation>
    </message>
    <message id="334">
        <source>Print Preview</source>
        <translation>Afdrukvoorbeeld</translation>
    </message>
    <message id="335">
        <source>Page %d of %d</source>
        <translation>Pagina %d van %d</translation>
    </message>
    <message id="336">
        <source>&amp;Print...</source>
        <translation>&amp;Afdrukken...</translation>
    </message>
    <message id="337">
        <source>&amp;Close</source>
        <translation>&amp;Sluiten</translation>
    </message>
    <message id="338">
        <source>Fit &amp;width</source>
        <translation>&amp;Breedte passend</translation>
    </message>
    <message id="339">
        <source>Fit p&amp;age</source>
        <translation>&amp;Pagina passend</translation>
    </message>
    <message id="340">
        <source>Zoom &amp;in</source>
        <translation>&amp;Inzoomen</translation>
    </message>
    <message id="341">
        <source>Zoom &amp;out</source>
        <translation>&amp;Uitzoomen</translation>
    </message>
    <message id="342">
        <source>Could not generate the print preview.</source>
        <translation>Het afdrukvoorbeeld kon niet worden gemaakt.</translation>
    </message>
    <message id="350">
        <source>Saved the evidence package to %s, signed by %s</source>
        <translation>Bewijspakket opgeslagen in %s, ondertekend door %s</translation>
    </message>
    <message id="351">
        <source>Saved the evidence package to %s, unsigned (TESSAREL_SIGN_KEY names no signing key)</source>
        <translation>Bewijspakket opgeslagen in %s, niet ondertekend (TESSAREL_SIGN_KEY noemt geen ondertekeningssleutel)</translation>
    </message>
    <message id="352">
        <source>Could not save the evidence package to %s: %s</source>
        <translation>Het bewijspakket kon niet worden opgeslagen in %s: %s</translation>
    </message>
    <message id="400">
        <source>The camera frame could not be read: %s: %s</source>
        <translation>Het camerabeeld kon niet worden gelezen: %s: %s</translation>
    </message>
    <message id="401">
        <source>The logo could not be read: %s: %s</source>
        <translation>Het logo kon niet worden gelezen: %s: %s</translation>
    </message>
    <message id="402">
        <source>Not a regular file</source>
        <translation>Geen gewoon bestand</translation>
    </message>
    <message id="403">
        <source>Larger than 256 MiB</source>
        <translation>Groter dan 256 MiB</translation>
    </message>
    <message id="404">
        <source>The file is empty</source>
        <translation>Het bestand is leeg</translation>
    </message>
    <message id="405">
        <source>It could not be copied into the report's folder</source>
        <translation>Het kon niet naar de map van het rapport worden gekopieerd</translation>
    </message>
    <message id="406">
        <source>Print the report without its camera frame?</source>
        <translation>Het rapport zonder zijn camerabeeld afdrukken?</translation>
    </message>
    <message id="407">
        <source>Save the report without its camera frame?</source>
        <translation>Het rapport zonder zijn camerabeeld opslaan?</translation>
    </message>
    <message id="408">
        <source>Send the report without its camera frame?</source>
        <translation>Het rapport zonder zijn camerabeeld verzenden?</translation>
    </message>
    <message id="409">
        <source>%s

The report does not show the camera frame, which is its evidence. %s</source>
        <translation>%s

Het rapport toont het camerabeeld niet, dat het bewijs ervan is. %s</translation>
    </message>
    <message id="450">
        <source>connecting to</source>
        <translation>Het verbinden met</translation>
    </message>
    <message id="451">
        <source>signing in to</source>
        <translation>Het aanmelden bij</translation>
    </message>
    <message id="452">
        <source>sending to</source>
        <translation>Het verzenden naar</translation>
    </message>
    <message id="453">
        <source>What to do: check the server's name and port; if they are right, ask IT whether the server is running.</source>
        <translation>Wat te doen: controleer de naam en poort van de server; als die kloppen, vraag IT of de server draait.</translation>
    </message>
    <message id="454">
        <source>What to do: check the user name and password; if they are right, ask IT about the account.</source>
        <translation>Wat te doen: controleer de gebruikersnaam en het wachtwoord; als die kloppen, vraag IT naar het account.</translation>
    </message>
    <message id="455">
        <source>What to do: ask IT about the server's encryption (STARTTLS).</source>
        <translation>Wat te doen: vraag IT naar de versleuteling (STARTTLS) van de server.</translation>
    </message>
    <message id="456">
        <source>What to do: check the addresses in To and Cc.</source>
        <translation>Wat te doen: controleer de adressen in Aan en Cc.</translation>
    </message>
    <message id="457">
        <source>What to do: check the sender's address; if it is right, ask IT whether the server takes mail from it.</source>
        <translation>Wat te doen: controleer het adres van de afzender; als dat klopt, vraag IT of de server mail van dat adres aanneemt.</translation>
    </message>
    <message id="458">
        <source>What to do: ask IT about the server; or save the report and attach it to a mail by hand.</source>
        <translation>Wat te doen: vraag IT naar de server; of sla het rapport op en voeg het met de hand bij een mail.</translation>
    </message>
    <message id="459">
        <source>What to do: ask the recipients whether it arrived before sending it again.</source>
        <translation>Wat te doen: vraag de ontvangers of het is aangekomen voordat u het opnieuw verzendt.</translation>
    </message>
    <message id="460">
        <source>What to do: ask IT about this machine's mail setup; or save the report and attach it to a mail by hand.</source>
        <translation>Wat te doen: vraag IT naar de mailinstellingen van deze computer; of sla het rapport op en voeg het met de hand bij een mail.</translation>
    </message>
    <message id="461">
        <source>What to do: choose an SMTP server in the E-mail dialog, or ask IT to install a local mail transport (such as the msmtp-mta or postfix package).</source>
        <translation>Wat te doen: kies een SMTP-server in het e-mailvenster, of vraag IT een lokaal mailtransport te installeren (zoals het pakket msmtp-mta of postfix).</translation>
    </message>
    <message id="462">
        <source>no local mail transport is installed (no sendmail program was found)</source>
        <translation>er is geen lokaal mailtransport geïnstalleerd (geen sendmail-programma gevonden)</translation>
    </message>
    <message id="463">
        <source>Nothing was sent.</source>
        <translation>Er is niets verzonden.</translation>
    </message>
    <message id="464">
        <source>Sent to %s.</source>
        <translation>Verzonden naar %s.</translation>
    </message>
    <message id="465">
        <source>the local mail transport %s did not take the message</source>
        <translation>het lokale mailtransport %s heeft het bericht niet aangenomen</translation>
    </message>
    <message id="466">
        <source>Choose To recipients</source>
        <translation>Aan-ontvangers kiezen</translation>
    </message>
    <message id="467">
        <source>Choose Cc recipients</source>
        <translation>Cc-ontvangers kiezen</translation>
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
        <translation>%1 of %2</translation>
    </message>
    <message id="554">
        <source>%1: %2, that is %3</source>
        <translation>%1: %2, dat is %3</translation>
    </message>
    <message id="555">
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message id="556">
        <source>%1 (no such time in %2)</source>
        <translation>%1 (deze tijd bestaat niet in %2)</translation>
    </message>
    <message id="557">
        <source>%1 %2 falls in the hour that repeats when the clocks go back in %3: it is %4 or %5, and the incident gives no UTC time to tell which.</source>
        <translation>%1 %2 valt in het uur dat zich herhaalt wanneer de klokken in %3 worden teruggezet: het is %4 of %5, en het incident geeft geen UTC-tijd om dat te beslissen.</translation>
    </message>
    <message id="558">
        <source>%1 %2 falls in the hour that repeats when the clocks go back in %3; the UTC time given makes it %4.</source>
        <translation>%1 %2 valt in het uur dat zich herhaalt wanneer de klokken in %3 worden teruggezet; de gegeven UTC-tijd maakt er %4 van.</translation>
    </message>
    <message id="559">
        <source>%1 %2 does not exist in %3: the clocks skip that hour when they go forward, so the clock that wrote it was not on the zone's time.</source>
        <translation>%1 %2 bestaat niet in %3: de klokken slaan dat uur over wanneer ze vooruit gaan, dus de klok die het schreef liep niet op de tijd van de zone.</translation>
    </message>
    <message id="560">
        <source>The till's time is %1 before the camera's.</source>
        <translation>De tijd van de kassa loopt %1 vóór op die van de camera.</translation>
    </message>
    <message id="561">
        <source>The till's time is %1 after the camera's.</source>
        <translation>De tijd van de kassa loopt %1 achter op die van de camera.</translation>
    </message>
    <message id="562">
        <source>The till's time and the camera's are the same.</source>
        <translation>De tijd van de kassa en die van de camera zijn gelijk.</translation>
    </message>
    <message id="563">
        <source>Time zone: %1</source>
        <translation>Tijdzone: %1</translation>
    </message>
    <message id="564">
        <source>The time zone %1 (%2) is not known on this machine; the times are read in %3.</source>
        <translation>De tijdzone %1 (%2) is op deze computer niet bekend; de tijden worden gelezen in %3.</translation>
    </message>
    <message id="565">
        <source>from the incident</source>
        <translation>uit het incident</translation>
    </message>
    <message id="566">
        <source>from TESSAREL_TIME_ZONE</source>
        <translation>uit TESSAREL_TIME_ZONE</translation>
    </message>
    <message id="567">
        <source>%1 h</source>
        <translation>%1 u</translation>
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
        <translation>%1 op de pagina, %2, is niet de lokale tijd van de gegeven UTC-tijd, %3: de klok die een van beide schreef, of de zone, klopt niet.</translation>
    </message>
</context>
</TS>
