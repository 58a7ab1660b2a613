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
        <source>The SMTP server %s refused %s: %s</source>
        <translation>Il server SMTP %s ha rifiutato %s: %s</translation>
    </message>
    <message id="202">
        <source>Could not connect to the SMTP server %s: %s.</source>
        <translation>Impossibile connettersi al server SMTP %s: %s.</translation>
    </message>
    <message id="203">
        <source>Sending to the SMTP server %s failed: %s</source>
        <translation>Invio al server SMTP %s non riuscito: %s</translation>
    </message>
    <message id="204">
        <source>The SMTP server %s does not offer encryption (STARTTLS); the password is sent only over an encrypted connection.</source>
        <translation>Il server SMTP %s non offre la cifratura (STARTTLS); la password viene inviata solo su una connessione cifrata.</translation>
    </message>
    <message id="205">
        <source>The SMTP server %s refused encryption (STARTTLS): %s; the password is sent only over an encrypted connection.</source>
        <translation>Il server SMTP %s ha rifiutato la cifratura (STARTTLS): %s; la password viene inviata solo su una connessione cifrata.</translation>
    </message>
    <message id="206">
        <source>The SMTP server %s may have accepted the mail: %s. It was not sent again.</source>
        <translation>Il server SMTP %s potrebbe aver accettato la posta: %s. Non è stata inviata di nuovo.</translation>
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
        <source>The local mail transport %s failed: %s.</source>
        <translation>Il trasporto locale della posta %s non è riuscito: %s.</translation>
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
        <source>Sending the incident report to the SMTP server %s (%s)...</source>
        <translation>Invio del rapporto dell'incidente al server SMTP %s (%s)...</translation>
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
        <source>The connection to the SMTP server %s ended at step %s, before the message was handed over.</source>
        <translation>La connessione al server SMTP %s è terminata al passaggio %s, prima della consegna del messaggio.</translation>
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
        <source>The SMTP server %s did not answer in time at step %s, before the message was handed over.</source>
        <translation>Il server SMTP %s non ha risposto in tempo al passaggio %s, prima della consegna del messaggio.</translation>
    </message>
    <message id="228">
        <source>The local mail transport %s may have taken the mail: %s. It was not sent again.</source>
        <translation>Il trasporto locale della posta %s potrebbe aver preso la posta: %s. Non è stata inviata di nuovo.</translation>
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
        <source>Use the default SMTP server</source>
        <translation>Usa il server SMTP predefinito</translation>
    </message>
    <message id="dlg332.8">
        <source>Use the following SMTP server:</source>
        <translation>Usa il seguente server SMTP:</translation>
    </message>
    <message id="dlg332.11">
        <source>SMTP server requires outgoing authentication</source>
        <translation>Il server SMTP richiede l'autenticazione in uscita</translation>
    </message>
    <message id="dlg332.14">
        <source>Send</source>
        <translation>Invia</translation>
    </message>
    <message id="dlg332.15">
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message id="dlg332.16">
        <source>To:</source>
        <translation>A:</translation>
    </message>
    <message id="dlg332.17">
        <source>Cc:</source>
        <translation>Cc:</translation>
    </message>
    <message id="dlg332.18">
        <source>Subject:</source>
        <translation>Oggetto:</translation>
    </message>
    <message id="dlg332.19">
        <source>Content:</source>
        <translation>Contenuto:</translation>
    </message>
    <message id="dlg332.20">
        <source>SMTP Server:</source>
        <translation>Server SMTP:</translation>
    </message>
    <message id="dlg332.21">
        <source>User Name:</source>
        <translation>Nome utente:</translation>
    </message>
    <message id="dlg332.22">
        <source>Password:</source>
        <translation>Password:</translation>
    </message>
    <message id="dlg332.23">
        <source>Sender E-mail Address:</source>
        <translation>Indirizzo e-mail del mittente:</translation>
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
</context>
</TS>
