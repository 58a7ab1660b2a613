<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
<context>
    <name>tessarel</name>
    <message id="132">
        <source>Description</source>
        <translation>Descripción</translation>
    </message>
    <message id="162">
        <source>Frame Time</source>
        <translation>Hora del fotograma</translation>
    </message>
    <message id="163">
        <source>Transaction Time</source>
        <translation>Hora de la transacción</translation>
    </message>
    <message id="164">
        <source>Image</source>
        <translation>Imagen</translation>
    </message>
    <message id="165">
        <source>NO IMAGE IS FOUND FOR THE CURRENT RECEIPT</source>
        <translation>NO SE ENCONTRÓ NINGUNA IMAGEN PARA EL RECIBO ACTUAL</translation>
    </message>
    <message id="166">
        <source>Incident Date</source>
        <translation>Fecha del incidente</translation>
    </message>
    <message id="167">
        <source>Receipt</source>
        <translation>Recibo</translation>
    </message>
    <message id="183">
        <source>The incident report has been successfully sent.</source>
        <translation>El informe del incidente se ha enviado correctamente.</translation>
    </message>
    <message id="184">
        <source>Could not send e-mail.
%s</source>
        <translation>No se pudo enviar el correo electrónico.
%s</translation>
    </message>
    <message id="185">
        <source>User canceled.</source>
        <translation>Cancelado por el usuario.</translation>
    </message>
    <message id="186">
        <source>Could not connect to the Internet</source>
        <translation>No se pudo conectar a Internet</translation>
    </message>
    <message id="187">
        <source>Please setup your e-mail account and try again.</source>
        <translation>Configure su cuenta de correo electrónico e inténtelo de nuevo.</translation>
    </message>
    <message id="188">
        <source>The mail transport could not send the message.</source>
        <translation>El transporte de correo no pudo enviar el mensaje.</translation>
    </message>
    <message id="189">
        <source>Could not send e-mail.</source>
        <translation>No se pudo enviar el correo electrónico.</translation>
    </message>
    <message id="190">
        <source>Please enter an e-mail address in the To field and try again.</source>
        <translation>Escriba una dirección de correo electrónico en el campo Para e inténtelo de nuevo.</translation>
    </message>
    <message id="201">
        <source>%s the SMTP server %s failed: it refused %s: %s</source>
        <translation>%s el servidor SMTP %s ha fallado: rechazó %s: %s</translation>
    </message>
    <message id="202">
        <source>%s the SMTP server %s failed: %s.</source>
        <translation>%s el servidor SMTP %s ha fallado: %s.</translation>
    </message>
    <message id="203">
        <source>%s the SMTP server %s failed: %s</source>
        <translation>%s el servidor SMTP %s ha fallado: %s</translation>
    </message>
    <message id="204">
        <source>%s the SMTP server %s failed: it does not offer encryption (STARTTLS), and the password is sent only over an encrypted connection.</source>
        <translation>%s el servidor SMTP %s ha fallado: no ofrece cifrado (STARTTLS), y la contraseña solo se envía por una conexión cifrada.</translation>
    </message>
    <message id="205">
        <source>%s the SMTP server %s failed: it refused encryption (STARTTLS): %s; the password is sent only over an encrypted connection.</source>
        <translation>%s el servidor SMTP %s ha fallado: rechazó el cifrado (STARTTLS): %s; la contraseña solo se envía por una conexión cifrada.</translation>
    </message>
    <message id="206">
        <source>%s the SMTP server %s: it may have accepted the mail, but %s. It was not sent again.</source>
        <translation>%s el servidor SMTP %s: puede que haya aceptado el correo, pero %s. No se ha vuelto a enviar.</translation>
    </message>
    <message id="207">
        <source>The send was canceled before the message reached the SMTP server %s; nothing was sent.</source>
        <translation>El envío se canceló antes de que el mensaje llegara al servidor SMTP %s; no se envió nada.</translation>
    </message>
    <message id="208">
        <source>"%s" is neither an e-mail address nor a name in the address book; nothing was sent.</source>
        <translation>"%s" no es una dirección de correo electrónico ni un nombre de la libreta de direcciones; no se envió nada.</translation>
    </message>
    <message id="209">
        <source>Handing the mail to the local mail transport %s failed: %s.</source>
        <translation>La entrega del correo al transporte de correo local %s ha fallado: %s.</translation>
    </message>
    <message id="210">
        <source>%s
Then the mail transport was tried: %s</source>
        <translation>%s
Después se intentó con el transporte de correo: %s</translation>
    </message>
    <message id="211">
        <source>The mail transport refused the message (error %u).</source>
        <translation>El transporte de correo rechazó el mensaje (error %u).</translation>
    </message>
    <message id="212">
        <source>Sending the incident report: %s the SMTP server %s...
%s elapsed</source>
        <translation>Enviando el informe del incidente: %s el servidor SMTP %s...
%s transcurrido</translation>
    </message>
    <message id="213">
        <source>Handing the incident report to the local mail transport %s...</source>
        <translation>Entregando el informe del incidente al transporte de correo local %s...</translation>
    </message>
    <message id="214">
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message id="215">
        <source>Canceling the send to the SMTP server %s...</source>
        <translation>Cancelando el envío al servidor SMTP %s...</translation>
    </message>
    <message id="216">
        <source>it did not confirm the message in time</source>
        <translation>no confirmó el mensaje a tiempo</translation>
    </message>
    <message id="217">
        <source>the connection ended before it confirmed the message</source>
        <translation>la conexión terminó antes de que confirmara el mensaje</translation>
    </message>
    <message id="218">
        <source>the send was canceled after the message had reached it</source>
        <translation>el envío se canceló después de que el mensaje lo alcanzara</translation>
    </message>
    <message id="219">
        <source>%s the SMTP server %s failed: the connection ended before the message was handed over.</source>
        <translation>%s el servidor SMTP %s ha fallado: la conexión terminó antes de entregar el mensaje.</translation>
    </message>
    <message id="220">
        <source>the session</source>
        <translation>la sesión</translation>
    </message>
    <message id="221">
        <source>the greeting of this machine (EHLO)</source>
        <translation>el saludo de este equipo (EHLO)</translation>
    </message>
    <message id="222">
        <source>encryption (STARTTLS)</source>
        <translation>el cifrado (STARTTLS)</translation>
    </message>
    <message id="223">
        <source>the login</source>
        <translation>el inicio de sesión</translation>
    </message>
    <message id="224">
        <source>the sender</source>
        <translation>el remitente</translation>
    </message>
    <message id="225">
        <source>a recipient</source>
        <translation>un destinatario</translation>
    </message>
    <message id="226">
        <source>the message</source>
        <translation>el mensaje</translation>
    </message>
    <message id="227">
        <source>%s the SMTP server %s failed: it did not answer in time, and the message was not handed over.</source>
        <translation>%s el servidor SMTP %s ha fallado: no respondió a tiempo y el mensaje no se entregó.</translation>
    </message>
    <message id="228">
        <source>Handing the mail to the local mail transport %s: it may have taken the mail: %s. It was not sent again.</source>
        <translation>Entrega del correo al transporte de correo local %s: puede que haya tomado el correo: %s. No se ha vuelto a enviar.</translation>
    </message>
    <message id="229">
        <source>Saved to %s</source>
        <translation>Guardado en %s</translation>
    </message>
    <message id="245">
        <source>The private temporary folder %s %s, so it is not used: this report keeps its files in a fresh private folder, %s</source>
        <translation>La carpeta temporal privada %s %s, por lo que no se usa: este informe guarda sus archivos en una carpeta privada nueva, %s</translation>
    </message>
    <message id="246">
        <source>The template's receipt row (&lt;TR id="TRRow"&gt;) has no CR LF line end and three tabs before its &lt;/TR&gt;, so the receipt cell lands inside the row's markup; keep that line as in samples/template.htm</source>
        <translation>La fila del recibo de la plantilla (&lt;TR id="TRRow"&gt;) no tiene un fin de línea CR LF y tres tabulaciones antes de su &lt;/TR&gt;, por lo que la celda del recibo queda dentro del marcado de la fila; mantenga esa línea como en samples/template.htm</translation>
    </message>
    <message id="247">
        <source>The template passed is the name of a file, %s, not HTML: a template is passed as its text (the file's contents), never as its path</source>
        <translation>La plantilla pasada es el nombre de un archivo, %s, no HTML: una plantilla se pasa como su texto (el contenido del archivo), nunca como su ruta</translation>
    </message>
    <message id="500">
        <source>Copy</source>
        <translation>Copiar</translation>
    </message>
    <message id="501">
        <source>Select All</source>
        <translation>Seleccionar todo</translation>
    </message>
    <message id="502">
        <source>Print</source>
        <translation>Imprimir</translation>
    </message>
    <message id="503">
        <source>Save...</source>
        <translation>Guardar...</translation>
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
        <translation>uso: tessarel ORDEN ...
  compose INCIDENT.json [-o OUT] [--utf8]   componer la página del informe
  show INCIDENT.json [--smtp-server HOST[:PORT]] [--sender ADDR]
       [--user NAME] [--authenticate] [--verbose]
                                            abrir la ventana del informe
  pdf INCIDENT.json -o REPORT.pdf [--timeout SECONDS] [--quiet] [--verbose]
                                            guardar el informe como PDF
  pdf INCIDENT.json... -o DIR/ [--jobs N] [--timeout SECONDS] [--quiet]
                                            un PDF por incidente; - lee
                                            los incidentes de stdin
  mail INCIDENT.json --to ADDR[;ADDR...] [--cc ADDR[;ADDR...]]
       [--subject TEXT] [--message TEXT] --smtp-server HOST[:PORT]
       --sender ADDR [--user NAME [--oauth2]] [--security MODE] [--quiet]
                                            enviar el informe por SMTP
  mail --check [INCIDENT.json --to ...] --smtp-server HOST[:PORT]
       [--user NAME [--oauth2]] [--security MODE]
                                            comprobar el servidor SMTP, no enviar nada
  export INCIDENT.json... -o CASE/ [--sign KEY] [--tsa URL] [--jobs N] [--quiet]
                                            escribir un paquete de pruebas (BagIt)
  verify CASE/ [--trust CA.pem]             comprobar un paquete de pruebas
  --version                                 la versión de la herramienta y de la biblioteca
  (tessarel ORDEN --help: las opciones de esa orden; tessarel mail --help: también
   las opciones de inicio de sesión y de TLS)
</translation>
    </message>
    <message id="505">
        <source>usage: tessarel compose INCIDENT.json [-o OUT] [--utf8]
  writes the report page to OUT, else to standard output: UTF-16LE without a
  byte-order mark, as the report file holds it, or UTF-8 with --utf8
  exit codes: 0 composed, 1 no receipt table in the template, 2 bad input
</source>
        <translation>uso: tessarel compose INCIDENT.json [-o OUT] [--utf8]
  escribe la página del informe en OUT, si no en la salida estándar: UTF-16LE sin
  marca de orden de bytes, como la guarda el archivo del informe, o UTF-8 con --utf8
  códigos de salida: 0 compuesto, 1 sin tabla de recibo en la plantilla, 2 entrada no válida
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
  abre la ventana del informe; con una opción SMTP, su "Correo..." envía por ese
  servidor; si no, su diálogo de redacción pide la configuración SMTP
  la contraseña SMTP se lee de TESSAREL_SMTP_PASSWORD
  --verbose: también los mensajes propios del motor web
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
  un PDF por incidente en DIR con varios incidentes o con -o terminado en /: A.json
  pasa a ser DIR/A.pdf; DIR/ se crea si no existe (no su carpeta superior)
  con - como único incidente, las rutas de los incidentes se leen de la entrada
  estándar, una por línea
  --timeout   el límite para cargar la página y para escribir el PDF, cada uno
              (1 a 3600 segundos; 60 por omisión)
  --jobs      páginas generadas a la vez (1 a 64; por omisión: los núcleos, 4 como máximo)
  --quiet     sin líneas de pasos ni barra de progreso; los fallos se siguen indicando
  --verbose   también los mensajes propios del motor web
  --allow-missing-frame  escribir el PDF cuando no se puede leer el fotograma de la cámara,
              indicándolo en la salida de errores (si no, entrada no válida, salida 2)
  códigos de salida: 0 escrito, 1 sin tabla de recibo en la plantilla, 2 entrada no válida,
  3 no generado o no escrito; varios incidentes: el más alto de ellos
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
  con --user la contraseña se lee de TESSAREL_SMTP_PASSWORD, si no una línea de la
  entrada estándar
  --oauth2    iniciar sesión con un token de portador (OAUTHBEARER o XOAUTH2) en lugar
              de una contraseña: TESSAREL_SMTP_OAUTH2_TOKEN, si no la primera línea que
              imprime TESSAREL_SMTP_TOKEN_COMMAND, un programa con argumentos separados
              como lo haría un shell, ejecutado sin él, en cada envío, en 30 s, p. ej.
              TESSAREL_SMTP_TOKEN_COMMAND='/usr/bin/secret-tool lookup smtp-token ops'
  --security  en lugar de TESSAREL_SMTP_SECURITY, que por omisión es auto;
              auto: TLS desde el primer byte en el puerto 465, si no STARTTLS cuando se
              ofrece, exigido cuando sale una contraseña o un token;
              starttls: STARTTLS exigido; tls: TLS desde el primer byte en cualquier puerto;
              none: sin TLS, y sin contraseña ni token salvo a esta máquina
  --quiet     sin líneas de pasos ni progreso de la subida; los fallos se siguen indicando
  --allow-missing-frame  enviar el informe cuando no se puede leer el fotograma de la cámara,
              indicándolo en la salida de errores (si no, entrada no válida, salida 2)
  --check     conectar, saludar, iniciar TLS, iniciar sesión si se da --user, y salir:
              una línea por paso en la salida de errores; no se envía nada. Acepta
              también la línea de envío completa: sus direcciones y el archivo del
              incidente se comprueban como en un envío, y se prueba la misma conexión
  códigos de salida: 0 enviado (comprobado), 1 sin tabla de recibo, 2 entrada no válida,
  3 servidor no alcanzado, 4 sin TLS, 5 inicio de sesión fallido, 6 destinatario rechazado,
  7 mensaje rechazado, 8 otro fallo
</translation>
    </message>
    <message id="57344">
        <source>Incident Report</source>
        <translation>Informe del incidente</translation>
    </message>
    <message id="61556">
        <source>Camera</source>
        <translation>Cámara</translation>
    </message>
    <message id="61565">
        <source>Site Number</source>
        <translation>Número de tienda</translation>
    </message>
    <message id="61571">
        <source>Site Name</source>
        <translation>Nombre de la tienda</translation>
    </message>
    <message id="61575">
        <source>Transaction</source>
        <translation>Transacción</translation>
    </message>
    <message id="61638">
        <source>Incident Report</source>
        <translation>Informe del incidente</translation>
    </message>
    <message id="61639">
        <source>Terminal</source>
        <translation>Terminal</translation>
    </message>
    <message id="61640">
        <source>Please enter the outgoing mail SMTP server to use when sending e-mail.</source>
        <translation>Escriba el servidor SMTP de correo saliente que se usará para enviar correo electrónico.</translation>
    </message>
    <message id="61641">
        <source>Please enter the user name of the account to use when sending e-mail.</source>
        <translation>Escriba el nombre de usuario de la cuenta que se usará para enviar correo electrónico.</translation>
    </message>
    <message id="61642">
        <source>Please enter the e-mail address to send the incident report from.</source>
        <translation>Escriba la dirección de correo electrónico desde la que se enviará el informe del incidente.</translation>
    </message>
    <message id="dlg332.caption">
        <source>E-mail Incident Report</source>
        <translation>Enviar el informe del incidente por correo</translation>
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
        <translation>Configuración SMTP</translation>
    </message>
    <message id="dlg332.7">
        <source>Use the &amp;default SMTP server</source>
        <translation>Usar el servidor SMTP pre&amp;determinado</translation>
    </message>
    <message id="dlg332.8">
        <source>Use the &amp;following SMTP server:</source>
        <translation>Usar el &amp;siguiente servidor SMTP:</translation>
    </message>
    <message id="dlg332.11">
        <source>SMTP server requires outgoing aut&amp;hentication</source>
        <translation>El servidor SMTP requiere aute&amp;nticación de salida</translation>
    </message>
    <message id="dlg332.14">
        <source>&amp;Send</source>
        <translation>&amp;Enviar</translation>
    </message>
    <message id="dlg332.15">
        <source>Cance&amp;l</source>
        <translation>Cance&amp;lar</translation>
    </message>
    <message id="dlg332.16">
        <source>&amp;To:</source>
        <translation>&amp;Para:</translation>
    </message>
    <message id="dlg332.17">
        <source>&amp;Cc:</source>
        <translation>&amp;CC:</translation>
    </message>
    <message id="dlg332.18">
        <source>Su&amp;bject:</source>
        <translation>Asun&amp;to:</translation>
    </message>
    <message id="dlg332.19">
        <source>&amp;Message:</source>
        <translation>&amp;Mensaje:</translation>
    </message>
    <message id="dlg332.20">
        <source>SMTP Se&amp;rver:</source>
        <translation>Se&amp;rvidor SMTP:</translation>
    </message>
    <message id="dlg332.21">
        <source>&amp;User Name:</source>
        <translation>Nombre de &amp;usuario:</translation>
    </message>
    <message id="dlg332.22">
        <source>Pass&amp;word:</source>
        <translation>C&amp;ontraseña:</translation>
    </message>
    <message id="dlg332.23">
        <source>Sender E-mail &amp;Address:</source>
        <translation>D&amp;irección de correo del remitente:</translation>
    </message>
    <message id="dlg335.caption">
        <source>Incident Report</source>
        <translation>Informe del incidente</translation>
    </message>
    <message id="dlg335.0">
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message id="dlg335.1">
        <source>Print Preview...</source>
        <translation>Vista previa...</translation>
    </message>
    <message id="dlg335.2">
        <source>Print</source>
        <translation>Imprimir</translation>
    </message>
    <message id="dlg335.3">
        <source>Save...</source>
        <translation>Guardar...</translation>
    </message>
    <message id="dlg335.4">
        <source>Email...</source>
        <translation>Correo...</translation>
    </message>
    <message id="300">
        <source>Page %u of %u</source>
        <translation>Página %u de %u</translation>
    </message>
    <message id="301">
        <source>Printed %s</source>
        <translation>Impreso el %s</translation>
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
        <translation>Hora repetida</translation>
    </message>
    <message id="311">
        <source>Skipped hour</source>
        <translation>Hora omitida</translation>
    </message>
    <message id="330">
        <source>Sent to the printer %s as job %d</source>
        <translation>Enviado a la impresora %s como trabajo %d</translation>
    </message>
    <message id="331">
        <source>Not printed on %s: %s</source>
        <translation>No impreso en %s: %s</translation>
    </message>
    <message id="332">
        <source>Printed to %s</source>
        <translation>Impreso en %s</translation>
    </message>
    <message id="333">
        <source>Not printed: %s</source>
        <translation>No impreso: %s</translation>
    </message>
    <message id="334">
        <source>Print Preview</source>
        <translation>Vista preliminar</translation>
    </message>
    <message id="335">
        <source>Page %d of %d</source>
        <translation>Página %d de %d</translation>
    </message>
    <message id="336">
        <source>&amp;Print...</source>
        <translation>&amp;Imprimir...</translation>
    </message>
    <message id="337">
        <source>&amp;Close</source>
        <translation>&amp;Cerrar</translation>
    </message>
    <message id="338">
        <source>Fit &amp;width</source>
        <translation>Ajustar al &amp;ancho</translation>
    </message>
    <message id="339">
        <source>Fit p&amp;age</source>
        <translation>Ajustar a la pá&amp;gina</translation>
    </message>
    <message id="340">
        <source>Zoom &amp;in</source>
        <translation>&amp;Acercar</translation>
    </message>
    <message id="341">
        <source>Zoom &amp;out</source>
        <translation>A&amp;lejar</translation>
    </message>
    <message id="342">
        <source>Could not generate the print preview.</source>
        <translation>No se pudo generar la vista preliminar.</translation>
    </message>
    <message id="350">
        <source>Saved the evidence package to %s, signed by %s</source>
        <translation>Paquete de pruebas guardado en %s, firmado por %s</translation>
    </message>
    <message id="351">
        <source>Saved the evidence package to %s, unsigned (TESSAREL_SIGN_KEY names no signing key)</source>
        <translation>Paquete de pruebas guardado en %s, sin firmar (TESSAREL_SIGN_KEY no indica ninguna clave de firma)</translation>
    </message>
    <message id="352">
        <source>Could not save the evidence package to %s: %s</source>
        <translation>No se pudo guardar el paquete de pruebas en %s: %s</translation>
    </message>
    <message id="400">
        <source>The camera frame could not be read: %s: %s</source>
        <translation>No se pudo leer el fotograma de la cámara: %s: %s</translation>
    </message>
    <message id="401">
        <source>The logo could not be read: %s: %s</source>
        <translation>No se pudo leer el logotipo: %s: %s</translation>
    </message>
    <message id="402">
        <source>Not a regular file</source>
        <translation>No es un archivo normal</translation>
    </message>
    <message id="403">
        <source>Larger than 256 MiB</source>
        <translation>Mayor de 256 MiB</translation>
    </message>
    <message id="404">
        <source>The file is empty</source>
        <translation>El archivo está vacío</translation>
    </message>
    <message id="405">
        <source>It could not be copied into the report's folder</source>
        <translation>No se pudo copiar en la carpeta del informe</translation>
    </message>
    <message id="406">
        <source>Print the report without its camera frame?</source>
        <translation>¿Imprimir el informe sin su fotograma de la cámara?</translation>
    </message>
    <message id="407">
        <source>Save the report without its camera frame?</source>
        <translation>¿Guardar el informe sin su fotograma de la cámara?</translation>
    </message>
    <message id="408">
        <source>Send the report without its camera frame?</source>
        <translation>¿Enviar el informe sin su fotograma de la cámara?</translation>
    </message>
    <message id="409">
        <source>%s

The report does not show the camera frame, which is its evidence. %s</source>
        <translation>%s

El informe no muestra el fotograma de la cámara, que es su prueba. %s</translation>
    </message>
    <message id="450">
        <source>connecting to</source>
        <translation>La conexión con</translation>
    </message>
    <message id="451">
        <source>signing in to</source>
        <translation>El inicio de sesión en</translation>
    </message>
    <message id="452">
        <source>sending to</source>
        <translation>El envío al</translation>
    </message>
    <message id="453">
        <source>What to do: check the server's name and port; if they are right, ask IT whether the server is running.</source>
        <translation>Qué hacer: compruebe el nombre y el puerto del servidor; si son correctos, pregunte a TI si el servidor está en marcha.</translation>
    </message>
    <message id="454">
        <source>What to do: check the user name and password; if they are right, ask IT about the account.</source>
        <translation>Qué hacer: compruebe el nombre de usuario y la contraseña; si son correctos, pregunte a TI por la cuenta.</translation>
    </message>
    <message id="455">
        <source>What to do: ask IT about the server's encryption (STARTTLS).</source>
        <translation>Qué hacer: pregunte a TI por el cifrado (STARTTLS) del servidor.</translation>
    </message>
    <message id="456">
        <source>What to do: check the addresses in To and Cc.</source>
        <translation>Qué hacer: compruebe las direcciones en Para y CC.</translation>
    </message>
    <message id="457">
        <source>What to do: check the sender's address; if it is right, ask IT whether the server takes mail from it.</source>
        <translation>Qué hacer: compruebe la dirección del remitente; si es correcta, pregunte a TI si el servidor acepta correo de ella.</translation>
    </message>
    <message id="458">
        <source>What to do: ask IT about the server; or save the report and attach it to a mail by hand.</source>
        <translation>Qué hacer: pregunte a TI por el servidor; o guarde el informe y adjúntelo a un correo a mano.</translation>
    </message>
    <message id="459">
        <source>What to do: ask the recipients whether it arrived before sending it again.</source>
        <translation>Qué hacer: pregunte a los destinatarios si llegó antes de volver a enviarlo.</translation>
    </message>
    <message id="460">
        <source>What to do: ask IT about this machine's mail setup; or save the report and attach it to a mail by hand.</source>
        <translation>Qué hacer: pregunte a TI por la configuración de correo de este equipo; o guarde el informe y adjúntelo a un correo a mano.</translation>
    </message>
    <message id="461">
        <source>What to do: choose an SMTP server in the E-mail dialog, or ask IT to install a local mail transport (such as the msmtp-mta or postfix package).</source>
        <translation>Qué hacer: elija un servidor SMTP en el diálogo de correo, o pida a TI que instale un transporte de correo local (como el paquete msmtp-mta o postfix).</translation>
    </message>
    <message id="462">
        <source>no local mail transport is installed (no sendmail program was found)</source>
        <translation>no hay ningún transporte de correo local instalado (no se encontró ningún programa sendmail)</translation>
    </message>
    <message id="463">
        <source>Nothing was sent.</source>
        <translation>No se ha enviado nada.</translation>
    </message>
    <message id="464">
        <source>Sent to %s.</source>
        <translation>Enviado a %s.</translation>
    </message>
    <message id="465">
        <source>the local mail transport %s did not take the message</source>
        <translation>el transporte de correo local %s no aceptó el mensaje</translation>
    </message>
    <message id="466">
        <source>Choose To recipients</source>
        <translation>Elegir destinatarios Para</translation>
    </message>
    <message id="467">
        <source>Choose Cc recipients</source>
        <translation>Elegir destinatarios CC</translation>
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
        <translation>%1: %2, es decir, %3</translation>
    </message>
    <message id="555">
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message id="556">
        <source>%1 (no such time in %2)</source>
        <translation>%1 (esa hora no existe en %2)</translation>
    </message>
    <message id="557">
        <source>%1 %2 falls in the hour that repeats when the clocks go back in %3: it is %4 or %5, and the incident gives no UTC time to tell which.</source>
        <translation>%1 %2 cae en la hora que se repite cuando se atrasan los relojes en %3: es %4 o %5, y el incidente no da ninguna hora UTC para decidirlo.</translation>
    </message>
    <message id="558">
        <source>%1 %2 falls in the hour that repeats when the clocks go back in %3; the UTC time given makes it %4.</source>
        <translation>%1 %2 cae en la hora que se repite cuando se atrasan los relojes en %3; la hora UTC dada la convierte en %4.</translation>
    </message>
    <message id="559">
        <source>%1 %2 does not exist in %3: the clocks skip that hour when they go forward, so the clock that wrote it was not on the zone's time.</source>
        <translation>%1 %2 no existe en %3: los relojes se saltan esa hora cuando se adelantan, así que el reloj que la escribió no iba con la hora de la zona.</translation>
    </message>
    <message id="560">
        <source>The till's time is %1 before the camera's.</source>
        <translation>La hora de la caja va %1 por delante de la de la cámara.</translation>
    </message>
    <message id="561">
        <source>The till's time is %1 after the camera's.</source>
        <translation>La hora de la caja va %1 por detrás de la de la cámara.</translation>
    </message>
    <message id="562">
        <source>The till's time and the camera's are the same.</source>
        <translation>La hora de la caja y la de la cámara son iguales.</translation>
    </message>
    <message id="563">
        <source>Time zone: %1</source>
        <translation>Zona horaria: %1</translation>
    </message>
    <message id="564">
        <source>The time zone %1 (%2) is not known on this machine; the times are read in %3.</source>
        <translation>La zona horaria %1 (%2) no se conoce en este equipo; las horas se leen en %3.</translation>
    </message>
    <message id="565">
        <source>from the incident</source>
        <translation>del incidente</translation>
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
        <translation>%1 en la página, %2, no es la hora local de la hora UTC dada, %3: el reloj que escribió una de ellas, o la zona, está mal.</translation>
    </message>
</context>
</TS>
