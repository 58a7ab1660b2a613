<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>tessarel</name>
    <message id="132">
        <source>Description</source>
        <translation>Description</translation>
    </message>
    <message id="162">
        <source>Frame Time</source>
        <translation>Heure de l'image</translation>
    </message>
    <message id="163">
        <source>Transaction Time</source>
        <translation>Heure de la transaction</translation>
    </message>
    <message id="164">
        <source>Image</source>
        <translation>Image</translation>
    </message>
    <message id="165">
        <source>NO IMAGE IS FOUND FOR THE CURRENT RECEIPT</source>
        <translation>AUCUNE IMAGE TROUVÉE POUR LE TICKET ACTUEL</translation>
    </message>
    <message id="166">
        <source>Incident Date</source>
        <translation>Date de l'incident</translation>
    </message>
    <message id="167">
        <source>Receipt</source>
        <translation>Ticket</translation>
    </message>
    <message id="183">
        <source>The incident report has been successfully sent.</source>
        <translation>Le rapport d'incident a bien été envoyé.</translation>
    </message>
    <message id="184">
        <source>Could not send e-mail.
 %s</source>
        <translation>Impossible d'envoyer le courriel.
 %s</translation>
    </message>
    <message id="185">
        <source>User canceled.</source>
        <translation>Annulé par l'utilisateur.</translation>
    </message>
    <message id="186">
        <source>Could not connect to the Internet</source>
        <translation>Impossible de se connecter à Internet</translation>
    </message>
    <message id="187">
        <source>Please setup your e-mail account and try again.</source>
        <translation>Veuillez configurer votre compte de messagerie et réessayer.</translation>
    </message>
    <message id="188">
        <source>The mail transport could not send the message.</source>
        <translation>Le transport de courrier n'a pas pu envoyer le message.</translation>
    </message>
    <message id="189">
        <source>Could not send e-mail.</source>
        <translation>Impossible d'envoyer le courriel.</translation>
    </message>
    <message id="190">
        <source>Please enter an e-mail address in the To field and try again.</source>
        <translation>Veuillez saisir une adresse électronique dans le champ À et réessayer.</translation>
    </message>
    <message id="201">
        <source>The SMTP server %s refused %s: %s</source>
        <translation>Le serveur SMTP %s a refusé %s : %s</translation>
    </message>
    <message id="202">
        <source>Could not connect to the SMTP server %s: %s.</source>
        <translation>Impossible de se connecter au serveur SMTP %s : %s.</translation>
    </message>
    <message id="203">
        <source>Sending to the SMTP server %s failed: %s</source>
        <translation>L'envoi au serveur SMTP %s a échoué : %s</translation>
    </message>
    <message id="204">
        <source>The SMTP server %s does not offer encryption (STARTTLS); the password is sent only over an encrypted connection.</source>
        <translation>Le serveur SMTP %s ne propose pas de chiffrement (STARTTLS) ; le mot de passe n'est envoyé que sur une connexion chiffrée.</translation>
    </message>
    <message id="205">
        <source>The SMTP server %s refused encryption (STARTTLS): %s; the password is sent only over an encrypted connection.</source>
        <translation>Le serveur SMTP %s a refusé le chiffrement (STARTTLS) : %s ; le mot de passe n'est envoyé que sur une connexion chiffrée.</translation>
    </message>
    <message id="206">
        <source>The SMTP server %s may have accepted the mail: %s. It was not sent again.</source>
        <translation>Le serveur SMTP %s a peut-être accepté le courriel : %s. Il n'a pas été renvoyé.</translation>
    </message>
    <message id="207">
        <source>The send was canceled before the message reached the SMTP server %s; nothing was sent.</source>
        <translation>L'envoi a été annulé avant que le message n'atteigne le serveur SMTP %s ; rien n'a été envoyé.</translation>
    </message>
    <message id="208">
        <source>"%s" is neither an e-mail address nor a name in the address book; nothing was sent.</source>
        <translation>« %s » n'est ni une adresse électronique ni un nom du carnet d'adresses ; rien n'a été envoyé.</translation>
    </message>
    <message id="209">
        <source>The local mail transport %s failed: %s.</source>
        <translation>Le transport de courrier local %s a échoué : %s.</translation>
    </message>
    <message id="210">
        <source>%s
 Then the mail transport was tried: %s</source>
        <translation>%s
 Le transport de courrier a ensuite été essayé : %s</translation>
    </message>
    <message id="211">
        <source>The mail transport refused the message (error %u).</source>
        <translation>Le transport de courrier a refusé le message (erreur %u).</translation>
    </message>
    <message id="212">
        <source>Sending the incident report to the SMTP server %s (%s)...</source>
        <translation>Envoi du rapport d'incident au serveur SMTP %s (%s)...</translation>
    </message>
    <message id="213">
        <source>Handing the incident report to the local mail transport %s...</source>
        <translation>Remise du rapport d'incident au transport de courrier local %s...</translation>
    </message>
    <message id="214">
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message id="215">
        <source>Canceling the send to the SMTP server %s...</source>
        <translation>Annulation de l'envoi au serveur SMTP %s...</translation>
    </message>
    <message id="216">
        <source>it did not confirm the message in time</source>
        <translation>il n'a pas confirmé le message à temps</translation>
    </message>
    <message id="217">
        <source>the connection ended before it confirmed the message</source>
        <translation>la connexion s'est terminée avant qu'il ne confirme le message</translation>
    </message>
    <message id="218">
        <source>the send was canceled after the message had reached it</source>
        <translation>l'envoi a été annulé après que le message l'a atteint</translation>
    </message>
    <message id="219">
        <source>The connection to the SMTP server %s ended at step %s, before the message was handed over.</source>
        <translation>La connexion au serveur SMTP %s s'est terminée à l'étape %s, avant la remise du message.</translation>
    </message>
    <message id="220">
        <source>the session</source>
        <translation>la session</translation>
    </message>
    <message id="221">
        <source>the greeting of this machine (EHLO)</source>
        <translation>la salutation de cette machine (EHLO)</translation>
    </message>
    <message id="222">
        <source>encryption (STARTTLS)</source>
        <translation>le chiffrement (STARTTLS)</translation>
    </message>
    <message id="223">
        <source>the login</source>
        <translation>la connexion</translation>
    </message>
    <message id="224">
        <source>the sender</source>
        <translation>l'expéditeur</translation>
    </message>
    <message id="225">
        <source>a recipient</source>
        <translation>un destinataire</translation>
    </message>
    <message id="226">
        <source>the message</source>
        <translation>le message</translation>
    </message>
    <message id="227">
        <source>The SMTP server %s did not answer in time at step %s, before the message was handed over.</source>
        <translation>Le serveur SMTP %s n'a pas répondu à temps à l'étape %s, avant la remise du message.</translation>
    </message>
    <message id="228">
        <source>The local mail transport %s may have taken the mail: %s. It was not sent again.</source>
        <translation>Le transport de courrier local %s a peut-être pris le courriel : %s. Il n'a pas été renvoyé.</translation>
    </message>
    <message id="229">
        <source>Saved to %s</source>
        <translation>Enregistré dans %s</translation>
    </message>
    <message id="245">
        <source>The private temporary folder %s %s, so it is not used: this report keeps its files in a fresh private folder, %s</source>
        <translation>Le dossier temporaire privé %s %s ; il n'est donc pas utilisé : ce rapport garde ses fichiers dans un nouveau dossier privé, %s</translation>
    </message>
    <message id="246">
        <source>The template's receipt row (&lt;TR id="TRRow"&gt;) has no CR LF line end and three tabs before its &lt;/TR&gt;, so the receipt cell lands inside the row's markup; keep that line as in samples/template.htm</source>
        <translation>La ligne de ticket du modèle (&lt;TR id="TRRow"&gt;) n'a pas de fin de ligne CR LF ni trois tabulations avant son &lt;/TR&gt;, si bien que la cellule du ticket tombe dans le balisage de la ligne ; gardez cette ligne comme dans samples/template.htm</translation>
    </message>
    <message id="247">
        <source>The template passed is the name of a file, %s, not HTML: a template is passed as its text (the file's contents), never as its path</source>
        <translation>Le modèle transmis est le nom d'un fichier, %s, et non du HTML : un modèle est transmis sous forme de texte (le contenu du fichier), jamais sous forme de chemin</translation>
    </message>
    <message id="500">
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
    <message id="501">
        <source>Select All</source>
        <translation>Tout sélectionner</translation>
    </message>
    <message id="502">
        <source>Print</source>
        <translation>Imprimer</translation>
    </message>
    <message id="503">
        <source>Save...</source>
        <translation>Enregistrer...</translation>
    </message>
    <message id="57344">
        <source>Incident Report</source>
        <translation>Rapport d'incident</translation>
    </message>
    <message id="61556">
        <source>Camera</source>
        <translation>Caméra</translation>
    </message>
    <message id="61565">
        <source>Site Number</source>
        <translation>Numéro du magasin</translation>
    </message>
    <message id="61571">
        <source>Site Name</source>
        <translation>Nom du magasin</translation>
    </message>
    <message id="61575">
        <source>Transaction</source>
        <translation>Transaction</translation>
    </message>
    <message id="61638">
        <source>Incident Report</source>
        <translation>Rapport d'incident</translation>
    </message>
    <message id="61639">
        <source>Terminal</source>
        <translation>Caisse</translation>
    </message>
    <message id="61640">
        <source>Please enter the outgoing mail SMTP server to use when sending e-mail.</source>
        <translation>Veuillez saisir le serveur SMTP sortant à utiliser pour envoyer les courriels.</translation>
    </message>
    <message id="61641">
        <source>Please enter the user name of the account to use when sending e-mail.</source>
        <translation>Veuillez saisir le nom d'utilisateur du compte à utiliser pour envoyer les courriels.</translation>
    </message>
    <message id="61642">
        <source>Please enter the e-mail address to send the incident report from.</source>
        <translation>Veuillez saisir l'adresse électronique depuis laquelle envoyer le rapport d'incident.</translation>
    </message>
    <message id="dlg332.caption">
        <source>E-mail Incident Report</source>
        <translation>Envoyer le rapport d'incident par courriel</translation>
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
        <translation>Paramètres SMTP</translation>
    </message>
    <message id="dlg332.7">
        <source>Use the default SMTP server</source>
        <translation>Utiliser le serveur SMTP par défaut</translation>
    </message>
    <message id="dlg332.8">
        <source>Use the following SMTP server:</source>
        <translation>Utiliser le serveur SMTP suivant :</translation>
    </message>
    <message id="dlg332.11">
        <source>SMTP server requires outgoing authentication</source>
        <translation>Le serveur SMTP exige une authentification sortante</translation>
    </message>
    <message id="dlg332.14">
        <source>Send</source>
        <translation>Envoyer</translation>
    </message>
    <message id="dlg332.15">
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message id="dlg332.16">
        <source>To:</source>
        <translation>À :</translation>
    </message>
    <message id="dlg332.17">
        <source>Cc:</source>
        <translation>Cc :</translation>
    </message>
    <message id="dlg332.18">
        <source>Subject:</source>
        <translation>Objet :</translation>
    </message>
    <message id="dlg332.19">
        <source>Content:</source>
        <translation>Contenu :</translation>
    </message>
    <message id="dlg332.20">
        <source>SMTP Server:</source>
        <translation>Serveur SMTP :</translation>
    </message>
    <message id="dlg332.21">
        <source>User Name:</source>
        <translation>Nom d'utilisateur :</translation>
    </message>
    <message id="dlg332.22">
        <source>Password:</source>
        <translation>Mot de passe :</translation>
    </message>
    <message id="dlg332.23">
        <source>Sender E-mail Address:</source>
        <translation>Adresse électronique de l'expéditeur :</translation>
    </message>
    <message id="dlg335.caption">
        <source>Incident Report</source>
        <translation>Rapport d'incident</translation>
    </message>
    <message id="dlg335.0">
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message id="dlg335.1">
        <source>Print Preview...</source>
        <translation>Aperçu avant impression...</translation>
    </message>
    <message id="dlg335.2">
        <source>Print</source>
        <translation>Imprimer</translation>
    </message>
    <message id="dlg335.3">
        <source>Save...</source>
        <translation>Enregistrer...</translation>
    </message>
    <message id="dlg335.4">
        <source>Email...</source>
        <translation>Courriel...</translation>
    </message>
</context>
</TS>
