<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it" sourcelanguage="en">
<context>
    <name>tessarel</name>
    <message id="132">
        <source>Description</source>
        <translation>Descrizione</translation>
    </message>
    <message id="162">
        <source>Frame Time</source>
        <translation>Ora del fotogramma</translation>
    </message>
    <message id="163">
        <source>Transaction Time</source>
        <translation>Ora della transazione</translation>
    </message>
    <message id="164">
        <source>Image</source>
        <translation>Immagine</translation>
    </message>
    <message id="165">
        <source>NO IMAGE IS FOUND FOR THE CURRENT RECEIPT</source>
        <translation>NESSUNA IMMAGINE TROVATA PER LO SCONTRINO CORRENTE</translation>
    </message>
    <message id="166">
        <source>Incident Date</source>
        <translation>Data dell'incidente</translation>
    </message>
    <message id="167">
        <source>Receipt</source>
        <translation>Scontrino</translation>
    </message>
    <message id="183">
        <source>The incident report has been successfully sent.</source>
        <translation>Il rapporto dell'incidente è stato inviato correttamente.</translation>
    </message>
    <message id="184">
        <source>Could not send e-mail.
%s</source>
        <translation>Impossibile inviare l'e-mail.
%s</translation>
    </message>
    <message id="185">
        <source>User canceled.</source>
        <translation>Annullato dall'utente.</translation>
    </message>
    <message id="186">
        <source>Could not connect to the Internet</source>
        <translation>Impossibile connettersi a Internet</translation>
    </message>
    <message id="187">
        <source>Please setup your e-mail account and try again.</source>
        <translation>Configurare l'account e-mail e riprovare.</translation>
    </message>
    <message id="188">
        <source>The mail transport could not send the message.</source>
        <translation>Il trasporto della posta non ha potuto inviare il messaggio.</translation>
    </message>
    <message id="189">
        <source>Could not send e-mail.</source>
        <translation>Impossibile inviare l'e-mail.</translation>
    </message>
    <message id="190">
        <source>Please enter an e-mail address in the To field and try again.</source>
        <translation>Inserire un indirizzo e-mail nel campo A e riprovare.</translation>
    </message>
    <message id="201">
        <source>%s the SMTP server %s failed: it refused %s: %s</source>
        <translation>%s il server SMTP %s non è riuscito: ha rifiutato %s: %s</translation>
    </message>
    <message id="202">
        <source>%s the SMTP server %s failed: %s.</source>
        <translation>%s il server SMTP %s non è riuscito: %s.</translation>
    </message>
    <message id="203">
        <source>%s the SMTP server %s failed: %s</source>
        <translation>%s il server SMTP %s non è riuscito: %s</translation>
    </message>
    <message id="204">
        <source>%s the SMTP server %s failed: it does not offer encryption (STARTTLS), and the password is sent only over an encrypted connection.</source>
        <translation>%s il server SMTP %s non è riuscito: non offre la cifratura (STARTTLS), e la password viene inviata solo su una connessione cifrata.</translation>
    </message>
    <message id="205">
        <source>%s the SMTP server %s failed: it refused encryption (STARTTLS): %s; the password is sent only over an encrypted connection.</source>
        <translation>%s il server SMTP %s non è riuscito: ha rifiutato la cifratura (STARTTLS): %s; la password viene inviata solo su una connessione cifrata.</translation>
    </message>
    <message id="206">
        <source>%s the SMTP server %s: it may have accepted the mail, but %s. It was not sent again.</source>
        <translation>%s il server SMTP %s: potrebbe aver accettato la mail, ma %s. Non è stata inviata di nuovo.</translation>
    </message>
    <message id="207">
        <source>The send was canceled before the message reached the SMTP server %s; nothing was sent.</source>
        <translation>L'invio è stato annullato prima che il messaggio raggiungesse il server SMTP %s; non è stato inviato nulla.</translation>
    </message>
    <message id="208">
        <source>"%s" is neither an e-mail address nor a name in the address book; nothing was sent.</source>
        <translation>"%s" non è né un indirizzo e-mail né un nome della rubrica; non è stato inviato nulla.</translation>
    </message>
    <message id="209">
        <source>Handing the mail to the local mail transport %s failed: %s.</source>
        <translation>La consegna della mail al trasporto di posta locale %s non è riuscita: %s.</translation>
    </message>
    <message id="210">
        <source>%s
Then the mail transport was tried: %s</source>
        <translation>%s
Poi è stato provato il trasporto della posta: %s</translation>
    </message>
    <message id="211">
        <source>The mail transport refused the message (error %u).</source>
        <translation>Il trasporto della posta ha rifiutato il messaggio (errore %u).</translation>
    </message>
    <message id="212">
        <source>Sending the incident report: %s the SMTP server %s...
%s elapsed</source>
        <translation>Invio del rapporto dell'incidente: %s il server SMTP %s...
%s trascorso</translation>
    </message>
    <message id="213">
        <source>Handing the incident report to the local mail transport %s...</source>
        <translation>Consegna del rapporto dell'incidente al trasporto locale della posta %s...</translation>
    </message>
    <message id="214">
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message id="215">
        <source>Canceling the send to the SMTP server %s...</source>
        <translation>Annullamento dell'invio al server SMTP %s...</translation>
    </message>
    <message id="216">
        <source>it did not confirm the message in time</source>
        <translation>non ha confermato il messaggio in tempo</translation>
    </message>
    <message id="217">
        <source>the connection ended before it confirmed the message</source>
        <translation>la connessione è terminata prima che confermasse il messaggio</translation>
    </message>
    <message id="218">
        <source>the send was canceled after the message had reached it</source>
        <translation>l'invio è stato annullato dopo che il messaggio lo aveva raggiunto</translation>
    </message>
    <message id="219">
        <source>%s the SMTP server %s failed: the connection ended before the message was handed over.</source>
        <translation>%s il server SMTP %s non è riuscito: la connessione si è chiusa prima della consegna del messaggio.</translation>
    </message>
    <message id="220">
        <source>the session</source>
        <translation>la sessione</translation>
    </message>
    <message id="221">
        <source>the greeting of this machine (EHLO)</source>
        <translation>il saluto di questa macchina (EHLO)</translation>
    </message>
    <message id="222">
        <source>encryption (STARTTLS)</source>
        <translation>la cifratura (STARTTLS)</translation>
    </message>
    <message id="223">
        <source>the login</source>
        <translation>l'accesso</translation>
    </message>
    <message id="224">
        <source>the sender</source>
        <translation>il mittente</translation>
    </message>
    <message id="225">
        <source>a recipient</source>
        <translation>un destinatario</translation>
    </message>
    <message id="226">
        <source>the message</source>
        <translation>il messaggio</translation>
    </message>
    <message id="227">
        <source>%s the SMTP server %s failed: it did not answer in time, and the message was not handed over.</source>
        <translation>%s il server SMTP %s non è riuscito: non ha risposto in tempo e il messaggio non è stato consegnato.</translation>
    </message>
    <message id="228">
        <source>Handing the mail to the local mail transport %s: it may have taken the mail: %s. It was not sent again.</source>
        <translation>Consegna della mail al trasporto di posta locale %s: potrebbe aver preso la mail: %s. Non è stata inviata di nuovo.</translation>
    </message>
    <message id="229">
        <source>Saved to %s</source>
        <translation>Salvato in %s</translation>
    </message>
    <message id="245">
        <source>The private temporary folder %s %s, so it is not used: this report keeps its files in a fresh private folder, %s</source>
        <translation>La cartella temporanea privata %s %s, quindi non viene usata: questo rapporto tiene i suoi file in una nuova cartella privata, %s</translation>
    </message>
    <message id="246">
        <source>The template's receipt row (&lt;TR id="TRRow"&gt;) has no CR LF line end and three tabs before its &lt;/TR&gt;, so the receipt cell lands inside the row's markup; keep that line as in samples/template.htm</source>
        <translation>La riga dello scontrino del modello (&lt;TR id="TRRow"&gt;) non ha un fine riga CR LF e tre tabulazioni prima del suo &lt;/TR&gt;, quindi la cella dello scontrino finisce nel markup della riga; mantenere quella riga come in samples/template.htm</translation>
    </message>
    <message id="247">
        <source>The template passed is the name of a file, %s, not HTML: a template is passed as its text (the file's contents), never as its path</source>
        <translation>Il modello passato è il nome di un file, %s, non HTML: un modello si passa come testo (il contenuto del file), mai come percorso</translation>
    </message>
    <message id="500">
        <source>Copy</source>
        <translation>Copia</translation>
    </message>
    <message id="501">
        <source>Select All</source>
        <translation>Seleziona tutto</translation>
    </message>
    <message id="502">
        <source>Print</source>
        <translation>Stampa</translation>
    </message>
    <message id="503">
        <source>Save...</source>
        <translation>Salva...</translation>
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
        <translation>uso: tessarel COMANDO ...
  compose INCIDENT.json [-o OUT] [--utf8]   comporre la pagina del rapporto
  show INCIDENT.json [--smtp-server HOST[:PORT]] [--sender ADDR]
       [--user NAME] [--authenticate] [--verbose]
                                            aprire la finestra del rapporto
  pdf INCIDENT.json -o REPORT.pdf [--timeout SECONDS] [--quiet] [--verbose]
                                            salvare il rapporto come PDF
  pdf INCIDENT.json... -o DIR/ [--jobs N] [--timeout SECONDS] [--quiet]
                                            un PDF per incidente; - legge
                                            gli incidenti da stdin
  mail INCIDENT.json --to ADDR[;ADDR...] [--cc ADDR[;ADDR...]]
       [--subject TEXT] [--message TEXT] --smtp-server HOST[:PORT]
       --sender ADDR [--user NAME [--oauth2]] [--security MODE] [--quiet]
                                            inviare il rapporto via SMTP
  mail --check [INCIDENT.json --to ...] --smtp-server HOST[:PORT]
       [--user NAME [--oauth2]] [--security MODE]
                                            verificare il server SMTP, non inviare nulla
  export INCIDENT.json... -o CASE/ [--sign KEY] [--tsa URL] [--jobs N] [--quiet]
                                            scrivere un pacchetto di prove (BagIt)
  verify CASE/ [--trust CA.pem]             verificare un pacchetto di prove
  --version                                 la versione dello strumento e della libreria
  (tessarel COMANDO --help: le opzioni di quel comando; tessarel mail --help: anche
   le scelte di accesso e di TLS)
</translation>
    </message>
    <message id="505">
        <source>usage: tessarel compose INCIDENT.json [-o OUT] [--utf8]
  writes the report page to OUT, else to standard output: UTF-16LE without a
  byte-order mark, as the report file holds it, or UTF-8 with --utf8
  exit codes: 0 composed, 1 no receipt table in the template, 2 bad input
</source>
        <translation>uso: tessarel compose INCIDENT.json [-o OUT] [--utf8]
  scrive la pagina del rapporto in OUT, altrimenti sull'output standard: UTF-16LE senza
  byte-order mark, come la contiene il file del rapporto, o UTF-8 con --utf8
  codici di uscita: 0 composto, 1 nessuna tabella dello scontrino nel modello, 2 input non valido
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
        <translation>uso: tessarel show INCIDENT.json [--smtp-server HOST[:PORT]] [--sender ADDR]
       [--user NAME] [--authenticate] [--verbose]
  apre la finestra del rapporto; con un'opzione SMTP il suo "E-mail..." invia tramite
  quel server, altrimenti la sua finestra di composizione chiede le impostazioni SMTP
  la password SMTP viene letta da TESSAREL_SMTP_PASSWORD
  --verbose: anche i messaggi propri del motore web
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
        <translation>uso: tessarel pdf INCIDENT.json -o REPORT.pdf [--timeout SECONDS] [--quiet] [--verbose]
       [--allow-missing-frame]
       tessarel pdf INCIDENT.json... -o DIR/ [--jobs N] [--timeout SECONDS] [--quiet]
       [--verbose] [--allow-missing-frame]
  un PDF per incidente in DIR con più incidenti o con -o che finisce con /: A.json
  diventa DIR/A.pdf; DIR/ viene creata se non esiste (non la cartella superiore)
  con - come unico incidente, i percorsi degli incidenti si leggono dall'input
  standard, uno per riga
  --timeout   il limite per caricare la pagina e per scrivere il PDF, ciascuno
              (da 1 a 3600 secondi; predefinito 60)
  --jobs      pagine generate alla volta (da 1 a 64; predefinito: i core, al massimo 4)
  --quiet     niente righe dei passaggi né barra di avanzamento; gli errori si segnalano comunque
  --verbose   anche i messaggi propri del motore web
  --allow-missing-frame  scrivere il PDF quando il fotogramma della telecamera non si può leggere,
              segnalandolo sullo standard error (altrimenti input non valido, uscita 2)
  codici di uscita: 0 scritto, 1 nessuna tabella dello scontrino nel modello, 2 input non
  valido, 3 non generato o non scritto; più incidenti: il più alto fra i loro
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
        <translation>uso: tessarel mail INCIDENT.json --to ADDR[;ADDR...] [--cc ADDR[;ADDR...]]
       [--subject TEXT] [--message TEXT] --smtp-server HOST[:PORT]
       --sender ADDR [--user NAME [--oauth2]] [--security auto|starttls|tls|none]
       [--quiet] [--allow-missing-frame]
       tessarel mail --check [INCIDENT.json --to ...] --smtp-server HOST[:PORT]
       [--user NAME [--oauth2]] [--security auto|starttls|tls|none]
  con --user la password viene letta da TESSAREL_SMTP_PASSWORD, altrimenti una riga
  dall'input standard
  --oauth2    accedere con un token bearer (OAUTHBEARER o XOAUTH2) invece di una
              password: TESSAREL_SMTP_OAUTH2_TOKEN, altrimenti la prima riga stampata da
              TESSAREL_SMTP_TOKEN_COMMAND, un programma con argomenti divisi come farebbe
              una shell, eseguito senza shell, a ogni invio, entro 30 s, per esempio
              TESSAREL_SMTP_TOKEN_COMMAND='/usr/bin/secret-tool lookup smtp-token ops'
  --security  invece di TESSAREL_SMTP_SECURITY, che vale auto per impostazione predefinita;
              auto: TLS dal primo byte sulla porta 465, altrimenti STARTTLS se offerto,
              obbligatorio quando esce una password o un token;
              starttls: STARTTLS obbligatorio; tls: TLS dal primo byte su ogni porta;
              none: niente TLS, e nessuna password o token se non verso questa macchina
  --quiet     niente righe dei passaggi né avanzamento del caricamento; gli errori si
              segnalano comunque
  --allow-missing-frame  inviare il rapporto quando il fotogramma della telecamera non si può leggere,
              segnalandolo sullo standard error (altrimenti input non valido, uscita 2)
  --check     connettersi, salutare, avviare TLS, accedere se è dato --user, e uscire:
              una riga per passaggio sull'errore standard; non si invia nulla. Accetta
              anche l'intera riga di invio: i suoi indirizzi e il file dell'incidente
              sono verificati come in un invio, e si prova la stessa connessione
  codici di uscita: 0 inviato (verificato), 1 nessuna tabella dello scontrino, 2 input non
  valido, 3 server non raggiunto, 4 niente TLS, 5 accesso non riuscito, 6 destinatario
  rifiutato, 7 messaggio rifiutato, 8 altro errore
</translation>
    </message>
    <message id="57344">
        <source>Incident Report</source>
        <translation>Rapporto dell'incidente</translation>
    </message>
    <message id="61556">
        <source>Camera</source>
        <translation>Telecamera</translation>
    </message>
    <message id="61565">
        <source>Site Number</source>
        <translation>Numero del punto vendita</translation>
    </message>
    <message id="61571">
        <source>Site Name</source>
        <translation>Nome del punto vendita</translation>
    </message>
    <message id="61575">
        <source>Transaction</source>
        <translation>Transazione</translation>
    </message>
    <message id="61638">
        <source>Incident Report</source>
        <translation>Rapporto dell'incidente</translation>
    </message>
    <message id="61639">
        <source>Terminal</source>
        <translation>Cassa</translation>
    </message>
    <message id="61640">
        <source>Please enter the outgoing mail SMTP server to use when sending e-mail.</source>
        <translation>Inserire il server SMTP della posta in uscita da usare per inviare le e-mail.</translation>
    </message>
    <message id="61641">
        <source>Please enter the user name of the account to use when sending e-mail.</source>
        <translation>Inserire il nome utente dell'account da usare per inviare le e-mail.</translation>
    </message>
    <message id="61642">
        <source>Please enter the e-mail address to send the incident report from.</source>
        <translation>Inserire l'indirizzo e-mail da cui inviare il rapporto dell'incidente.</translation>
    </message>
    <message id="dlg332.caption">
        <source>E-mail Incident Report</source>
        <translation>Invia il rapporto dell'incidente per e-mail</translation>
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
        <translation>Impostazioni SMTP</translation>
    </message>
    <message id="dlg332.7">
        <source>Use the &amp;default SMTP server</source>
        <translation>Usa il server SMTP pre&amp;definito</translation>
    </message>
    <message id="dlg332.8">
        <source>Use the &amp;following SMTP server:</source>
        <translation>Usa il &amp;seguente server SMTP:</translation>
    </message>
    <message id="dlg332.11">
        <source>SMTP server requires outgoing aut&amp;hentication</source>
        <translation>Il server SMTP richiede l'aut&amp;enticazione in uscita</translation>
    </message>
    <message id="dlg332.14">
        <source>&amp;Send</source>
        <translation>&amp;Invia</translation>
    </message>
    <message id="dlg332.15">
        <source>Cance&amp;l</source>
        <translation>Annu&amp;lla</translation>
    </message>
    <message id="dlg332.16">
        <source>&amp;To:</source>
        <translation>&amp;A:</translation>
    </message>
    <message id="dlg332.17">
        <source>&amp;Cc:</source>
        <translation>&amp;Cc:</translation>
    </message>
    <message id="dlg332.18">
        <source>Su&amp;bject:</source>
        <translation>Ogge&amp;tto:</translation>
    </message>
    <message id="dlg332.19">
        <source>&amp;Message:</source>
        <translation>&amp;Messaggio:</translation>
    </message>
    <message id="dlg332.20">
        <source>SMTP Se&amp;rver:</source>
        <translation>Se&amp;rver SMTP:</translation>
    </message>
    <message id="dlg332.21">
        <source>&amp;User Name:</source>
        <translation>Nome &amp;utente:</translation>
    </message>
    <message id="dlg332.22">
        <source>Pass&amp;word:</source>
        <translation>Pass&amp;word:</translation>
    </message>
    <message id="dlg332.23">
        <source>Sender E-mail &amp;Address:</source>
        <translation>Indirizzo e-mail del mitte&amp;nte:</translation>
    </message>
    <message id="dlg335.caption">
        <source>Incident Report</source>
        <translation>Rapporto dell'incidente</translation>
    </message>
    <message id="dlg335.0">
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message id="dlg335.1">
        <source>Print Preview...</source>
        <translation>Anteprima di stampa...</translation>
    </message>
    <message id="dlg335.2">
        <source>Print</source>
        <translation>Stampa</translation>
    </message>
    <message id="dlg335.3">
        <source>Save...</source>
        <translation>Salva...</translation>
    </message>
    <message id="dlg335.4">
        <source>Email...</source>
        <translation>E-mail...</translation>
    </message>
    <message id="300">
        <source>Page %u of %u</source>
        <translation>Pagina %u di %u</translation>
    </message>
    <message id="301">
        <source>Printed %s</source>
        <translation>Stampato il %s</translation>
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
        <translation>Ora ripetuta</translation>
    </message>
    <message id="311">
        <source>Skipped hour</source>
        <translation>Ora saltata</translation>
    </message>
    <message id="330">
        <source>Sent to the printer %s as job %d</source>
        <translation>Inviato alla stampante %s come lavoro %d</translation>
    </message>
    <message id="331">
        <source>Not printed on %s: %s</source>
        <translation>Non stampato su %s: %s</translation>
    </message>
    <message id="332">
        <source>Printed to %s</source>
        <translation>Stampato in %s</translation>
    </message>
    <message id="333">
        <source>Not printed: %s</source>
        <translation>Non stampato: %s</translation>
    </message>
    <message id="334">
        <source>Print Preview</source>
        <translation>Anteprima di stampa</translation>
    </message>
    <message id="335">
        <source>Page %d of %d</source>
        <translation>Pagina %d di %d</translation>
    </message>
    <message id="336">
        <source>&amp;Print...</source>
        <translation>&amp;Stampa...</translation>
    </message>
    <message id="337">
        <source>&amp;Close</source>
        <translation>&amp;Chiudi</translation>
    </message>
    <message id="338">
        <source>Fit &amp;width</source>
        <translation>Adatta alla &amp;larghezza</translation>
    </message>
    <message id="339">
        <source>Fit p&amp;age</source>
        <translation>Adatta alla p&amp;agina</translation>
    </message>
    <message id="340">
        <source>Zoom &amp;in</source>
        <translation>&amp;Ingrandisci</translation>
    </message>
    <message id="341">
        <source>Zoom &amp;out</source>
        <translation>&amp;Riduci</translation>
    </message>
    <message id="342">
        <source>Could not generate the print preview.</source>
        <translation>Impossibile generare l'anteprima di stampa.</translation>
    </message>
    <message id="350">
        <source>Saved the evidence package to %s, signed by %s</source>
        <translation>Pacchetto di prove salvato in %s, firmato da %s</translation>
    </message>
    <message id="351">
        <source>Saved the evidence package to %s, unsigned (TESSAREL_SIGN_KEY names no signing key)</source>
        <translation>Pacchetto di prove salvato in %s, non firmato (TESSAREL_SIGN_KEY non indica alcuna chiave di firma)</translation>
    </message>
    <message id="352">
        <source>Could not save the evidence package to %s: %s</source>
        <translation>Impossibile salvare il pacchetto di prove in %s: %s</translation>
    </message>
    <message id="400">
        <source>The camera frame could not be read: %s: %s</source>
        <translation>Impossibile leggere il fotogramma della telecamera: %s: %s</translation>
    </message>
    <message id="401">
        <source>The logo could not be read: %s: %s</source>
        <translation>Impossibile leggere il logo: %s: %s</translation>
    </message>
    <message id="402">
        <source>Not a regular file</source>
        <translation>Non è un file normale</translation>
    </message>
    <message id="403">
        <source>Larger than 256 MiB</source>
        <translation>Più grande di 256 MiB</translation>
    </message>
    <message id="404">
        <source>The file is empty</source>
        <translation>Il file è vuoto</translation>
    </message>
    <message id="405">
        <source>It could not be copied into the report's folder</source>
        <translation>Non è stato possibile copiarlo nella cartella del rapporto</translation>
    </message>
    <message id="406">
        <source>Print the report without its camera frame?</source>
        <translation>Stampare il rapporto senza il fotogramma della telecamera?</translation>
    </message>
    <message id="407">
        <source>Save the report without its camera frame?</source>
        <translation>Salvare il rapporto senza il fotogramma della telecamera?</translation>
    </message>
    <message id="408">
        <source>Send the report without its camera frame?</source>
        <translation>Inviare il rapporto senza il fotogramma della telecamera?</translation>
    </message>
    <message id="409">
        <source>%s

The report does not show the camera frame, which is its evidence. %s</source>
        <translation>%s

Il rapporto non mostra il fotogramma della telecamera, che ne è la prova. %s</translation>
    </message>
    <message id="450">
        <source>connecting to</source>
        <translation>La connessione con</translation>
    </message>
    <message id="451">
        <source>signing in to</source>
        <translation>L'accesso al</translation>
    </message>
    <message id="452">
        <source>sending to</source>
        <translation>L'invio al</translation>
    </message>
    <message id="453">
        <source>What to do: check the server's name and port; if they are right, ask IT whether the server is running.</source>
        <translation>Cosa fare: controllare il nome e la porta del server; se sono corretti, chiedere all'IT se il server è attivo.</translation>
    </message>
    <message id="454">
        <source>What to do: check the user name and password; if they are right, ask IT about the account.</source>
        <translation>Cosa fare: controllare il nome utente e la password; se sono corretti, chiedere all'IT dell'account.</translation>
    </message>
    <message id="455">
        <source>What to do: ask IT about the server's encryption (STARTTLS).</source>
        <translation>Cosa fare: chiedere all'IT della cifratura (STARTTLS) del server.</translation>
    </message>
    <message id="456">
        <source>What to do: check the addresses in To and Cc.</source>
        <translation>Cosa fare: controllare gli indirizzi in A e Cc.</translation>
    </message>
    <message id="457">
        <source>What to do: check the sender's address; if it is right, ask IT whether the server takes mail from it.</source>
        <translation>Cosa fare: controllare l'indirizzo del mittente; se è corretto, chiedere all'IT se il server accetta posta da esso.</translation>
    </message>
    <message id="458">
        <source>What to do: ask IT about the server; or save the report and attach it to a mail by hand.</source>
        <translation>Cosa fare: chiedere all'IT del server; oppure salvare il rapporto e allegarlo a mano a una mail.</translation>
    </message>
    <message id="459">
        <source>What to do: ask the recipients whether it arrived before sending it again.</source>
        <translation>Cosa fare: chiedere ai destinatari se è arrivato prima di inviarlo di nuovo.</translation>
    </message>
    <message id="460">
        <source>What to do: ask IT about this machine's mail setup; or save the report and attach it to a mail by hand.</source>
        <translation>Cosa fare: chiedere all'IT della configurazione della posta di questo computer; oppure salvare il rapporto e allegarlo a mano a una mail.</translation>
    </message>
    <message id="461">
        <source>What to do: choose an SMTP server in the E-mail dialog, or ask IT to install a local mail transport (such as the msmtp-mta or postfix package).</source>
        <translation>Cosa fare: scegliere un server SMTP nella finestra E-mail, oppure chiedere all'IT di installare un trasporto di posta locale (come il pacchetto msmtp-mta o postfix).</translation>
    </message>
    <message id="462">
        <source>no local mail transport is installed (no sendmail program was found)</source>
        <translation>nessun trasporto di posta locale è installato (nessun programma sendmail trovato)</translation>
    </message>
    <message id="463">
        <source>Nothing was sent.</source>
        <translation>Non è stato inviato nulla.</translation>
    </message>
    <message id="464">
        <source>Sent to %s.</source>
        <translation>Inviato a %s.</translation>
    </message>
    <message id="465">
        <source>the local mail transport %s did not take the message</source>
        <translation>il trasporto di posta locale %s non ha preso il messaggio</translation>
    </message>
    <message id="466">
        <source>Choose To recipients</source>
        <translation>Scegli i destinatari A</translation>
    </message>
    <message id="467">
        <source>Choose Cc recipients</source>
        <translation>Scegli i destinatari Cc</translation>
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
        <translation>%1 o %2</translation>
    </message>
    <message id="554">
        <source>%1: %2, that is %3</source>
        <translation>%1: %2, cioè %3</translation>
    </message>
    <message id="555">
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message id="556">
        <source>%1 (no such time in %2)</source>
        <translation>%1 (quest'ora non esiste in %2)</translation>
    </message>
    <message id="557">
        <source>%1 %2 falls in the hour that repeats when the clocks go back in %3: it is %4 or %5, and the incident gives no UTC time to tell which.</source>
        <translation>%1 %2 cade nell'ora che si ripete quando in %3 gli orologi vanno indietro: è %4 o %5, e l'incidente non dà un'ora UTC per stabilirlo.</translation>
    </message>
    <message id="558">
        <source>%1 %2 falls in the hour that repeats when the clocks go back in %3; the UTC time given makes it %4.</source>
        <translation>%1 %2 cade nell'ora che si ripete quando in %3 gli orologi vanno indietro; l'ora UTC data la rende %4.</translation>
    </message>
    <message id="559">
        <source>%1 %2 does not exist in %3: the clocks skip that hour when they go forward, so the clock that wrote it was not on the zone's time.</source>
        <translation>%1 %2 non esiste in %3: gli orologi saltano quell'ora quando vanno avanti, quindi l'orologio che l'ha scritta non seguiva l'ora del fuso.</translation>
    </message>
    <message id="560">
        <source>The till's time is %1 before the camera's.</source>
        <translation>L'ora della cassa è %1 avanti rispetto a quella della telecamera.</translation>
    </message>
    <message id="561">
        <source>The till's time is %1 after the camera's.</source>
        <translation>L'ora della cassa è %1 indietro rispetto a quella della telecamera.</translation>
    </message>
    <message id="562">
        <source>The till's time and the camera's are the same.</source>
        <translation>L'ora della cassa e quella della telecamera coincidono.</translation>
    </message>
    <message id="563">
        <source>Time zone: %1</source>
        <translation>Fuso orario: %1</translation>
    </message>
    <message id="564">
        <source>The time zone %1 (%2) is not known on this machine; the times are read in %3.</source>
        <translation>Il fuso orario %1 (%2) non è noto su questo computer; le ore sono lette in %3.</translation>
    </message>
    <message id="565">
        <source>from the incident</source>
        <translation>dall'incidente</translation>
    </message>
    <message id="566">
        <source>from TESSAREL_TIME_ZONE</source>
        <translation>da TESSAREL_TIME_ZONE</translation>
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
        <translation>%1 sulla pagina, %2, non è l'ora locale dell'ora UTC data, %3: l'orologio che ne ha scritta una, o il fuso, è sbagliato.</translation>
    </message>
</context>
</TS>
