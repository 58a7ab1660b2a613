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
        <source>%s the SMTP server %s failed: it refused %s: %s</source>
        <translation>%s le serveur SMTP %s a échoué : il a refusé %s : %s</translation>
    </message>
    <message id="202">
        <source>%s the SMTP server %s failed: %s.</source>
        <translation>%s le serveur SMTP %s a échoué : %s.</translation>
    </message>
    <message id="203">
        <source>%s the SMTP server %s failed: %s</source>
        <translation>%s le serveur SMTP %s a échoué : %s</translation>
    </message>
    <message id="204">
        <source>%s the SMTP server %s failed: it does not offer encryption (STARTTLS), and the password is sent only over an encrypted connection.</source>
        <translation>%s le serveur SMTP %s a échoué : il ne propose pas le chiffrement (STARTTLS), et le mot de passe n'est envoyé que sur une connexion chiffrée.</translation>
    </message>
    <message id="205">
        <source>%s the SMTP server %s failed: it refused encryption (STARTTLS): %s; the password is sent only over an encrypted connection.</source>
        <translation>%s le serveur SMTP %s a échoué : il a refusé le chiffrement (STARTTLS) : %s ; le mot de passe n'est envoyé que sur une connexion chiffrée.</translation>
    </message>
    <message id="206">
        <source>%s the SMTP server %s: it may have accepted the mail, but %s. It was not sent again.</source>
        <translation>%s le serveur SMTP %s : il a peut-être accepté le courriel, mais %s. Il n'a pas été renvoyé.</translation>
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
        <source>Handing the mail to the local mail transport %s failed: %s.</source>
        <translation>La remise du courriel au transport de courrier local %s a échoué : %s.</translation>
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
        <source>Sending the incident report: %s the SMTP server %s...
%s elapsed</source>
        <translation>Envoi du rapport d'incident : %s le serveur SMTP %s...
%s écoulé</translation>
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
        <source>%s the SMTP server %s failed: the connection ended before the message was handed over.</source>
        <translation>%s le serveur SMTP %s a échoué : la connexion s'est terminée avant la remise du message.</translation>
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
        <source>%s the SMTP server %s failed: it did not answer in time, and the message was not handed over.</source>
        <translation>%s le serveur SMTP %s a échoué : il n'a pas répondu à temps, et le message n'a pas été remis.</translation>
    </message>
    <message id="228">
        <source>Handing the mail to the local mail transport %s: it may have taken the mail: %s. It was not sent again.</source>
        <translation>Remise du courriel au transport de courrier local %s : il a peut-être pris le courriel : %s. Il n'a pas été renvoyé.</translation>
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
        <translation>usage : tessarel COMMANDE ...
  compose INCIDENT.json [-o OUT] [--utf8]   composer la page du rapport
  show INCIDENT.json [--smtp-server HOST[:PORT]] [--sender ADDR]
       [--user NAME] [--authenticate] [--verbose]
                                            ouvrir la fenêtre du rapport
  pdf INCIDENT.json -o REPORT.pdf [--timeout SECONDS] [--quiet] [--verbose]
                                            enregistrer le rapport en PDF
  pdf INCIDENT.json... -o DIR/ [--jobs N] [--timeout SECONDS] [--quiet]
                                            un PDF par incident ; - lit
                                            les incidents sur stdin
  mail INCIDENT.json --to ADDR[;ADDR...] [--cc ADDR[;ADDR...]]
       [--subject TEXT] [--message TEXT] --smtp-server HOST[:PORT]
       --sender ADDR [--user NAME [--oauth2]] [--security MODE] [--quiet]
                                            envoyer le rapport par SMTP
  mail --check [INCIDENT.json --to ...] --smtp-server HOST[:PORT]
       [--user NAME [--oauth2]] [--security MODE]
                                            vérifier le serveur SMTP, ne rien envoyer
  export INCIDENT.json... -o CASE/ [--sign KEY] [--tsa URL] [--jobs N] [--quiet]
                                            écrire un paquet de preuves (BagIt)
  verify CASE/ [--trust CA.pem]             vérifier un paquet de preuves
  --version                                 la version de l'outil et de la bibliothèque
  (tessarel COMMANDE --help : les options de cette commande ; tessarel mail --help :
   aussi les choix de connexion et de TLS)
</translation>
    </message>
    <message id="505">
        <source>usage: tessarel compose INCIDENT.json [-o OUT] [--utf8]
  writes the report page to OUT, else to standard output: UTF-16LE without a
  byte-order mark, as the report file holds it, or UTF-8 with --utf8
  exit codes: 0 composed, 1 no receipt table in the template, 2 bad input
</source>
        <translation>usage : tessarel compose INCIDENT.json [-o OUT] [--utf8]
  écrit la page du rapport dans OUT, sinon sur la sortie standard : en UTF-16LE sans
  marque d'ordre des octets, comme le fichier du rapport, ou en UTF-8 avec --utf8
  codes de sortie : 0 composé, 1 pas de tableau de ticket dans le modèle, 2 entrée invalide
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
        <translation>usage : tessarel show INCIDENT.json [--smtp-server HOST[:PORT]] [--sender ADDR]
       [--user NAME] [--authenticate] [--verbose]
  ouvre la fenêtre du rapport ; avec une option SMTP, son « Courriel... » envoie par
  ce serveur, sinon sa boîte de rédaction demande les paramètres SMTP
  le mot de passe SMTP est lu dans TESSAREL_SMTP_PASSWORD
  --verbose : aussi les messages propres du moteur web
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
        <translation>usage : tessarel pdf INCIDENT.json -o REPORT.pdf [--timeout SECONDS] [--quiet] [--verbose]
       [--allow-missing-frame]
       tessarel pdf INCIDENT.json... -o DIR/ [--jobs N] [--timeout SECONDS] [--quiet]
       [--verbose] [--allow-missing-frame]
  un PDF par incident dans DIR avec plusieurs incidents ou un -o finissant par / :
  A.json devient DIR/A.pdf ; DIR/ est créé s'il n'existe pas (pas son parent)
  avec - comme seul incident, les chemins des incidents sont lus sur l'entrée
  standard, un par ligne
  --timeout   la limite pour charger la page et pour écrire le PDF, chacune
              (1 à 3600 secondes ; 60 par défaut)
  --jobs      pages rendues à la fois (1 à 64 ; par défaut : les cœurs, 4 au plus)
  --quiet     ni lignes d'étapes ni barre de progression ; les échecs restent signalés
  --verbose   aussi les messages propres du moteur web
  --allow-missing-frame  écrire le PDF quand l'image de la caméra ne peut pas être lue,
              en le signalant sur la sortie d'erreur (sinon entrée invalide, sortie 2)
  codes de sortie : 0 écrit, 1 pas de tableau de ticket dans le modèle, 2 entrée invalide,
  3 non rendu ou non écrit ; plusieurs incidents : le plus élevé des leurs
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
        <translation>usage : tessarel mail INCIDENT.json --to ADDR[;ADDR...] [--cc ADDR[;ADDR...]]
       [--subject TEXT] [--message TEXT] --smtp-server HOST[:PORT]
       --sender ADDR [--user NAME [--oauth2]] [--security auto|starttls|tls|none]
       [--quiet] [--allow-missing-frame]
       tessarel mail --check [INCIDENT.json --to ...] --smtp-server HOST[:PORT]
       [--user NAME [--oauth2]] [--security auto|starttls|tls|none]
  avec --user, le mot de passe est lu dans TESSAREL_SMTP_PASSWORD, sinon une ligne
  sur l'entrée standard
  --oauth2    connexion par jeton porteur (OAUTHBEARER ou XOAUTH2) au lieu d'un mot
              de passe : TESSAREL_SMTP_OAUTH2_TOKEN, sinon la première ligne affichée par
              TESSAREL_SMTP_TOKEN_COMMAND, un programme avec des arguments découpés comme
              le ferait un shell, lancé sans shell, à chaque envoi, en 30 s au plus, p. ex.
              TESSAREL_SMTP_TOKEN_COMMAND='/usr/bin/secret-tool lookup smtp-token ops'
  --security  au lieu de TESSAREL_SMTP_SECURITY, qui vaut auto par défaut ;
              auto : TLS dès le premier octet sur le port 465, sinon STARTTLS s'il est
              proposé, exigé quand un mot de passe ou un jeton est envoyé ;
              starttls : STARTTLS exigé ; tls : TLS dès le premier octet sur tout port ;
              none : pas de TLS, ni mot de passe ni jeton sauf vers cette machine
  --quiet     ni lignes d'étapes ni progression de l'envoi ; les échecs restent signalés
  --allow-missing-frame  envoyer le rapport quand l'image de la caméra ne peut pas être lue,
              en le signalant sur la sortie d'erreur (sinon entrée invalide, sortie 2)
  --check     se connecter, saluer, démarrer TLS, s'identifier si --user est donné, et
              quitter : une ligne par étape sur la sortie d'erreur ; rien n'est envoyé.
              Accepte aussi toute la ligne d'envoi : ses adresses et le fichier
              d'incident sont vérifiés comme pour un envoi, et la même connexion est tentée
  codes de sortie : 0 envoyé (vérifié), 1 pas de tableau de ticket, 2 entrée invalide,
  3 serveur injoignable, 4 pas de TLS, 5 échec de connexion, 6 destinataire refusé,
  7 message refusé, 8 autre échec
</translation>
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
        <source>Use the &amp;default SMTP server</source>
        <translation>Utiliser le serveur SMTP par &amp;défaut</translation>
    </message>
    <message id="dlg332.8">
        <source>Use the &amp;following SMTP server:</source>
        <translation>Utiliser le serveur SMTP &amp;suivant :</translation>
    </message>
    <message id="dlg332.11">
        <source>SMTP server requires outgoing aut&amp;hentication</source>
        <translation>Le serveur SMTP exige une aut&amp;hentification sortante</translation>
    </message>
    <message id="dlg332.14">
        <source>&amp;Send</source>
        <translation>&amp;Envoyer</translation>
    </message>
    <message id="dlg332.15">
        <source>Cance&amp;l</source>
        <translation>Annu&amp;ler</translation>
    </message>
    <message id="dlg332.16">
        <source>&amp;To:</source>
        <translation>&amp;À :</translation>
    </message>
    <message id="dlg332.17">
        <source>&amp;Cc:</source>
        <translation>&amp;Cc :</translation>
    </message>
    <message id="dlg332.18">
        <source>Su&amp;bject:</source>
        <translation>O&amp;bjet :</translation>
    </message>
    <message id="dlg332.19">
        <source>&amp;Message:</source>
        <translation>&amp;Message :</translation>
    </message>
    <message id="dlg332.20">
        <source>SMTP Se&amp;rver:</source>
        <translation>Se&amp;rveur SMTP :</translation>
    </message>
    <message id="dlg332.21">
        <source>&amp;User Name:</source>
        <translation>Nom d'&amp;utilisateur :</translation>
    </message>
    <message id="dlg332.22">
        <source>Pass&amp;word:</source>
        <translation>Mot de &amp;passe :</translation>
    </message>
    <message id="dlg332.23">
        <source>Sender E-mail &amp;Address:</source>
        <translation>&amp;Adresse électronique de l'expéditeur :</translation>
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
    <message id="300">
        <source>Page %u of %u</source>
        <translation>Page %u sur %u</translation>
    </message>
    <message id="301">
        <source>Printed %s</source>
        <translation>Imprimé le %s</translation>
    </message>
    <message id="302">
        <source>%s: %s</source>
        <translation>%s : %s</translation>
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
        <translation>Heure répétée</translation>
    </message>
    <message id="311">
        <source>Skipped hour</source>
        <translation>Heure sautée</translation>
    </message>
    <message id="330">
        <source>Sent to the printer %s as job %d</source>
        <translation>Envoyé à l'imprimante %s comme tâche %d</translation>
    </message>
    <message id="331">
        <source>Not printed on %s: %s</source>
        <translation>Non imprimé sur %s : %s</translation>
    </message>
    <message id="332">
        <source>Printed to %s</source>
        <translation>Imprimé dans %s</translation>
    </message>
    <message id="333">
        <source>Not printed: %s</source>
        <translation>Non imprimé : %s</translation>
    </message>
    <message id="334">
        <source>Print Preview</source>
        <translation>Aperçu avant impression</translation>
    </message>
    <message id="335">
        <source>Page %d of %d</source>
        <translation>Page %d sur %d</translation>
    </message>
    <message id="336">
        <source>&amp;Print...</source>
        <translation>&amp;Imprimer...</translation>
    </message>
    <message id="337">
        <source>&amp;Close</source>
        <translation>&amp;Fermer</translation>
    </message>
    <message id="338">
        <source>Fit &amp;width</source>
        <translation>Ajuster à la &amp;largeur</translation>
    </message>
    <message id="339">
        <source>Fit p&amp;age</source>
        <translation>Ajuster à la p&amp;age</translation>
    </message>
    <message id="340">
        <source>Zoom &amp;in</source>
        <translation>Zoom &amp;avant</translation>
    </message>
    <message id="341">
        <source>Zoom &amp;out</source>
        <translation>Zoom a&amp;rrière</translation>
    </message>
    <message id="342">
        <source>Could not generate the print preview.</source>
        <translation>Impossible de générer l'aperçu avant impression.</translation>
    </message>
    <message id="350">
        <source>Saved the evidence package to %s, signed by %s</source>
        <translation>Paquet de preuves enregistré dans %s, signé par %s</translation>
    </message>
    <message id="351">
        <source>Saved the evidence package to %s, unsigned (TESSAREL_SIGN_KEY names no signing key)</source>
        <translation>Paquet de preuves enregistré dans %s, non signé (TESSAREL_SIGN_KEY ne désigne aucune clé de signature)</translation>
    </message>
    <message id="352">
        <source>Could not save the evidence package to %s: %s</source>
        <translation>Impossible d'enregistrer le paquet de preuves dans %s : %s</translation>
    </message>
    <message id="400">
        <source>The camera frame could not be read: %s: %s</source>
        <translation>L'image de la caméra n'a pas pu être lue : %s : %s</translation>
    </message>
    <message id="401">
        <source>The logo could not be read: %s: %s</source>
        <translation>Le logo n'a pas pu être lu : %s : %s</translation>
    </message>
    <message id="402">
        <source>Not a regular file</source>
        <translation>Pas un fichier ordinaire</translation>
    </message>
    <message id="403">
        <source>Larger than 256 MiB</source>
        <translation>Plus de 256 Mio</translation>
    </message>
    <message id="404">
        <source>The file is empty</source>
        <translation>Le fichier est vide</translation>
    </message>
    <message id="405">
        <source>It could not be copied into the report's folder</source>
        <translation>Il n'a pas pu être copié dans le dossier du rapport</translation>
    </message>
    <message id="406">
        <source>Print the report without its camera frame?</source>
        <translation>Imprimer le rapport sans son image de la caméra ?</translation>
    </message>
    <message id="407">
        <source>Save the report without its camera frame?</source>
        <translation>Enregistrer le rapport sans son image de la caméra ?</translation>
    </message>
    <message id="408">
        <source>Send the report without its camera frame?</source>
        <translation>Envoyer le rapport sans son image de la caméra ?</translation>
    </message>
    <message id="409">
        <source>%s

The report does not show the camera frame, which is its evidence. %s</source>
        <translation>%s

Le rapport ne montre pas l'image de la caméra, qui en est la preuve. %s</translation>
    </message>
    <message id="450">
        <source>connecting to</source>
        <translation>La connexion avec</translation>
    </message>
    <message id="451">
        <source>signing in to</source>
        <translation>L'authentification auprès du</translation>
    </message>
    <message id="452">
        <source>sending to</source>
        <translation>L'envoi au</translation>
    </message>
    <message id="453">
        <source>What to do: check the server's name and port; if they are right, ask IT whether the server is running.</source>
        <translation>Que faire : vérifiez le nom et le port du serveur ; s'ils sont corrects, demandez au service informatique si le serveur fonctionne.</translation>
    </message>
    <message id="454">
        <source>What to do: check the user name and password; if they are right, ask IT about the account.</source>
        <translation>Que faire : vérifiez le nom d'utilisateur et le mot de passe ; s'ils sont corrects, interrogez le service informatique sur le compte.</translation>
    </message>
    <message id="455">
        <source>What to do: ask IT about the server's encryption (STARTTLS).</source>
        <translation>Que faire : interrogez le service informatique sur le chiffrement (STARTTLS) du serveur.</translation>
    </message>
    <message id="456">
        <source>What to do: check the addresses in To and Cc.</source>
        <translation>Que faire : vérifiez les adresses dans À et Cc.</translation>
    </message>
    <message id="457">
        <source>What to do: check the sender's address; if it is right, ask IT whether the server takes mail from it.</source>
        <translation>Que faire : vérifiez l'adresse de l'expéditeur ; si elle est correcte, demandez au service informatique si le serveur accepte le courrier de cette adresse.</translation>
    </message>
    <message id="458">
        <source>What to do: ask IT about the server; or save the report and attach it to a mail by hand.</source>
        <translation>Que faire : interrogez le service informatique sur le serveur ; ou enregistrez le rapport et joignez-le à un courriel à la main.</translation>
    </message>
    <message id="459">
        <source>What to do: ask the recipients whether it arrived before sending it again.</source>
        <translation>Que faire : demandez aux destinataires s'il est arrivé avant de le renvoyer.</translation>
    </message>
    <message id="460">
        <source>What to do: ask IT about this machine's mail setup; or save the report and attach it to a mail by hand.</source>
        <translation>Que faire : interrogez le service informatique sur la configuration du courrier de cette machine ; ou enregistrez le rapport et joignez-le à un courriel à la main.</translation>
    </message>
    <message id="461">
        <source>What to do: choose an SMTP server in the E-mail dialog, or ask IT to install a local mail transport (such as the msmtp-mta or postfix package).</source>
        <translation>Que faire : choisissez un serveur SMTP dans la boîte de dialogue Courriel, ou demandez au service informatique d'installer un transport de courrier local (tel que le paquet msmtp-mta ou postfix).</translation>
    </message>
    <message id="462">
        <source>no local mail transport is installed (no sendmail program was found)</source>
        <translation>aucun transport de courrier local n'est installé (aucun programme sendmail trouvé)</translation>
    </message>
    <message id="463">
        <source>Nothing was sent.</source>
        <translation>Rien n'a été envoyé.</translation>
    </message>
    <message id="464">
        <source>Sent to %s.</source>
        <translation>Envoyé à %s.</translation>
    </message>
    <message id="465">
        <source>the local mail transport %s did not take the message</source>
        <translation>le transport de courrier local %s n'a pas pris le message</translation>
    </message>
    <message id="466">
        <source>Choose To recipients</source>
        <translation>Choisir les destinataires À</translation>
    </message>
    <message id="467">
        <source>Choose Cc recipients</source>
        <translation>Choisir les destinataires Cc</translation>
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
        <translation>%1 ou %2</translation>
    </message>
    <message id="554">
        <source>%1: %2, that is %3</source>
        <translation>%1 : %2, soit %3</translation>
    </message>
    <message id="555">
        <source>%1: %2</source>
        <translation>%1 : %2</translation>
    </message>
    <message id="556">
        <source>%1 (no such time in %2)</source>
        <translation>%1 (cette heure n'existe pas en %2)</translation>
    </message>
    <message id="557">
        <source>%1 %2 falls in the hour that repeats when the clocks go back in %3: it is %4 or %5, and the incident gives no UTC time to tell which.</source>
        <translation>%1 %2 tombe dans l'heure qui se répète quand on recule les horloges en %3 : il est %4 ou %5, et l'incident ne donne aucune heure UTC pour trancher.</translation>
    </message>
    <message id="558">
        <source>%1 %2 falls in the hour that repeats when the clocks go back in %3; the UTC time given makes it %4.</source>
        <translation>%1 %2 tombe dans l'heure qui se répète quand on recule les horloges en %3 ; l'heure UTC donnée en fait %4.</translation>
    </message>
    <message id="559">
        <source>%1 %2 does not exist in %3: the clocks skip that hour when they go forward, so the clock that wrote it was not on the zone's time.</source>
        <translation>%1 %2 n'existe pas en %3 : les horloges sautent cette heure quand on les avance, donc l'horloge qui l'a écrite n'était pas à l'heure du fuseau.</translation>
    </message>
    <message id="560">
        <source>The till's time is %1 before the camera's.</source>
        <translation>L'heure de la caisse est en avance de %1 sur celle de la caméra.</translation>
    </message>
    <message id="561">
        <source>The till's time is %1 after the camera's.</source>
        <translation>L'heure de la caisse est en retard de %1 sur celle de la caméra.</translation>
    </message>
    <message id="562">
        <source>The till's time and the camera's are the same.</source>
        <translation>L'heure de la caisse et celle de la caméra sont les mêmes.</translation>
    </message>
    <message id="563">
        <source>Time zone: %1</source>
        <translation>Fuseau horaire : %1</translation>
    </message>
    <message id="564">
        <source>The time zone %1 (%2) is not known on this machine; the times are read in %3.</source>
        <translation>Le fuseau horaire %1 (%2) n'est pas connu sur cette machine ; les heures sont lues en %3.</translation>
    </message>
    <message id="565">
        <source>from the incident</source>
        <translation>de l'incident</translation>
    </message>
    <message id="566">
        <source>from TESSAREL_TIME_ZONE</source>
        <translation>de TESSAREL_TIME_ZONE</translation>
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
        <translation>%1 sur la page, %2, n'est pas l'heure locale de l'heure UTC donnée, %3 : l'horloge qui a écrit l'une d'elles, ou le fuseau, est faux.</translation>
    </message>
</context>
</TS>
