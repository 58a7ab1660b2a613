<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="he" sourcelanguage="en">
<context>
    <name>tessarel</name>
    <message id="132">
        <source>Description</source>
        <translation>תיאור</translation>
    </message>
    <message id="162">
        <source>Frame Time</source>
        <translation>שעת התמונה</translation>
    </message>
    <message id="163">
        <source>Transaction Time</source>
        <translation>שעת העסקה</translation>
    </message>
    <message id="164">
        <source>Image</source>
        <translation>תמונה</translation>
    </message>
    <message id="165">
        <source>NO IMAGE IS FOUND FOR THE CURRENT RECEIPT</source>
        <translation>לא נמצאה תמונה עבור הקבלה הנוכחית</translation>
    </message>
    <message id="166">
        <source>Incident Date</source>
        <translation>תאריך האירוע</translation>
    </message>
    <message id="167">
        <source>Receipt</source>
        <translation>קבלה</translation>
    </message>
    <message id="183">
        <source>The incident report has been successfully sent.</source>
        <translation>דוח האירוע נשלח בהצלחה.</translation>
    </message>
    <message id="184">
        <source>Could not send e-mail.
%s</source>
        <translation>לא ניתן לשלוח את הדוא"ל.
%s</translation>
    </message>
    <message id="185">
        <source>User canceled.</source>
        <translation>בוטל על ידי המשתמש.</translation>
    </message>
    <message id="186">
        <source>Could not connect to the Internet</source>
        <translation>לא ניתן להתחבר לאינטרנט</translation>
    </message>
    <message id="187">
        <source>Please setup your e-mail account and try again.</source>
        <translation>נא להגדיר את חשבון הדוא"ל ולנסות שוב.</translation>
    </message>
    <message id="188">
        <source>The mail transport could not send the message.</source>
        <translation>שירות העברת הדואר לא הצליח לשלוח את ההודעה.</translation>
    </message>
    <message id="189">
        <source>Could not send e-mail.</source>
        <translation>לא ניתן לשלוח את הדוא"ל.</translation>
    </message>
    <message id="190">
        <source>Please enter an e-mail address in the To field and try again.</source>
        <translation>נא להזין כתובת דוא"ל בשדה אל ולנסות שוב.</translation>
    </message>
    <message id="201">
        <source>%s the SMTP server %s failed: it refused %s: %s</source>
        <translation>%s שרת ה-SMTP‏ %s נכשל: הוא דחה את %s: %s</translation>
    </message>
    <message id="202">
        <source>%s the SMTP server %s failed: %s.</source>
        <translation>%s שרת ה-SMTP‏ %s נכשל: %s.</translation>
    </message>
    <message id="203">
        <source>%s the SMTP server %s failed: %s</source>
        <translation>%s שרת ה-SMTP‏ %s נכשל: %s</translation>
    </message>
    <message id="204">
        <source>%s the SMTP server %s failed: it does not offer encryption (STARTTLS), and the password is sent only over an encrypted connection.</source>
        <translation>%s שרת ה-SMTP‏ %s נכשל: הוא אינו מציע הצפנה (STARTTLS), והסיסמה נשלחת רק בחיבור מוצפן.</translation>
    </message>
    <message id="205">
        <source>%s the SMTP server %s failed: it refused encryption (STARTTLS): %s; the password is sent only over an encrypted connection.</source>
        <translation>%s שרת ה-SMTP‏ %s נכשל: הוא דחה את ההצפנה (STARTTLS): %s; הסיסמה נשלחת רק בחיבור מוצפן.</translation>
    </message>
    <message id="206">
        <source>%s the SMTP server %s: it may have accepted the mail, but %s. It was not sent again.</source>
        <translation>%s שרת ה-SMTP‏ %s: ייתכן שהוא קיבל את הדואר, אבל %s. הוא לא נשלח שוב.</translation>
    </message>
    <message id="207">
        <source>The send was canceled before the message reached the SMTP server %s; nothing was sent.</source>
        <translation>השליחה בוטלה לפני שההודעה הגיעה לשרת ה-SMTP‏ %s; דבר לא נשלח.</translation>
    </message>
    <message id="208">
        <source>"%s" is neither an e-mail address nor a name in the address book; nothing was sent.</source>
        <translation>"%s" אינו כתובת דוא"ל ואינו שם בפנקס הכתובות; דבר לא נשלח.</translation>
    </message>
    <message id="209">
        <source>Handing the mail to the local mail transport %s failed: %s.</source>
        <translation>מסירת הדואר למעביר הדואר המקומי %s נכשלה: %s.</translation>
    </message>
    <message id="210">
        <source>%s
Then the mail transport was tried: %s</source>
        <translation>%s
לאחר מכן נוסה שירות העברת הדואר: %s</translation>
    </message>
    <message id="211">
        <source>The mail transport refused the message (error %u).</source>
        <translation>שירות העברת הדואר דחה את ההודעה (שגיאה %u).</translation>
    </message>
    <message id="212">
        <source>Sending the incident report: %s the SMTP server %s...
%s elapsed</source>
        <translation>שולח את דוח האירוע: %s שרת ה-SMTP‏ %s...
חלפו %s</translation>
    </message>
    <message id="213">
        <source>Handing the incident report to the local mail transport %s...</source>
        <translation>מעביר את דוח האירוע לשירות העברת הדואר המקומי %s...</translation>
    </message>
    <message id="214">
        <source>Cancel</source>
        <translation>ביטול</translation>
    </message>
    <message id="215">
        <source>Canceling the send to the SMTP server %s...</source>
        <translation>מבטל את השליחה לשרת ה-SMTP‏ %s...</translation>
    </message>
    <message id="216">
        <source>it did not confirm the message in time</source>
        <translation>הוא לא אישר את ההודעה בזמן</translation>
    </message>
    <message id="217">
        <source>the connection ended before it confirmed the message</source>
        <translation>החיבור הסתיים לפני שהוא אישר את ההודעה</translation>
    </message>
    <message id="218">
        <source>the send was canceled after the message had reached it</source>
        <translation>השליחה בוטלה לאחר שההודעה הגיעה אליו</translation>
    </message>
    <message id="219">
        <source>%s the SMTP server %s failed: the connection ended before the message was handed over.</source>
        <translation>%s שרת ה-SMTP‏ %s נכשל: החיבור הסתיים לפני שההודעה נמסרה.</translation>
    </message>
    <message id="220">
        <source>the session</source>
        <translation>ההפעלה</translation>
    </message>
    <message id="221">
        <source>the greeting of this machine (EHLO)</source>
        <translation>הברכה של מחשב זה (EHLO)</translation>
    </message>
    <message id="222">
        <source>encryption (STARTTLS)</source>
        <translation>ההצפנה (STARTTLS)</translation>
    </message>
    <message id="223">
        <source>the login</source>
        <translation>הכניסה</translation>
    </message>
    <message id="224">
        <source>the sender</source>
        <translation>השולח</translation>
    </message>
    <message id="225">
        <source>a recipient</source>
        <translation>נמען</translation>
    </message>
    <message id="226">
        <source>the message</source>
        <translation>ההודעה</translation>
    </message>
    <message id="227">
        <source>%s the SMTP server %s failed: it did not answer in time, and the message was not handed over.</source>
        <translation>%s שרת ה-SMTP‏ %s נכשל: הוא לא ענה בזמן, וההודעה לא נמסרה.</translation>
    </message>
    <message id="228">
        <source>Handing the mail to the local mail transport %s: it may have taken the mail: %s. It was not sent again.</source>
        <translation>מסירת הדואר למעביר הדואר המקומי %s: ייתכן שהוא קיבל את הדואר: %s. הוא לא נשלח שוב.</translation>
    </message>
    <message id="229">
        <source>Saved to %s</source>
        <translation>נשמר ב-%s</translation>
    </message>
    <message id="245">
        <source>The private temporary folder %s %s, so it is not used: this report keeps its files in a fresh private folder, %s</source>
        <translation>התיקייה הזמנית הפרטית %s %s, ולכן אין בה שימוש: דוח זה שומר את קבציו בתיקייה פרטית חדשה, %s</translation>
    </message>
    <message id="246">
        <source>The template's receipt row (&lt;TR id="TRRow"&gt;) has no CR LF line end and three tabs before its &lt;/TR&gt;, so the receipt cell lands inside the row's markup; keep that line as in samples/template.htm</source>
        <translation>שורת הקבלה של התבנית (&lt;TR id="TRRow"&gt;) אינה מסתיימת ב-CR LF ושלושה טאבים לפני ה-&lt;/TR&gt; שלה, ולכן תא הקבלה נופל בתוך הסימון של השורה; יש להשאיר שורה זו כמו ב-samples/template.htm</translation>
    </message>
    <message id="247">
        <source>The template passed is the name of a file, %s, not HTML: a template is passed as its text (the file's contents), never as its path</source>
        <translation>התבנית שהועברה היא שם של קובץ, %s, ולא HTML: תבנית מועברת כטקסט שלה (תוכן הקובץ), ולעולם לא כנתיב שלה</translation>
    </message>
    <message id="500">
        <source>Copy</source>
        <translation>העתקה</translation>
    </message>
    <message id="501">
        <source>Select All</source>
        <translation>בחירת הכול</translation>
    </message>
    <message id="502">
        <source>Print</source>
        <translation>הדפסה</translation>
    </message>
    <message id="503">
        <source>Save...</source>
        <translation>שמירה...</translation>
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
        <translation>שימוש: tessarel COMMAND ...
  compose INCIDENT.json [-o OUT] [--utf8]   הרכבת דף הדוח
  show INCIDENT.json [--smtp-server HOST[:PORT]] [--sender ADDR]
       [--user NAME] [--authenticate] [--verbose]
                                            פתיחת חלון הדוח
  pdf INCIDENT.json -o REPORT.pdf [--timeout SECONDS] [--quiet] [--verbose]
                                            שמירת הדוח כ-PDF
  pdf INCIDENT.json... -o DIR/ [--jobs N] [--timeout SECONDS] [--quiet]
                                            קובץ PDF לכל אירוע; - קורא
                                            את האירועים מ-stdin
  mail INCIDENT.json --to ADDR[;ADDR...] [--cc ADDR[;ADDR...]]
       [--subject TEXT] [--message TEXT] --smtp-server HOST[:PORT]
       --sender ADDR [--user NAME [--oauth2]] [--security MODE] [--quiet]
                                            שליחת הדוח ב-SMTP
  mail --check [INCIDENT.json --to ...] --smtp-server HOST[:PORT]
       [--user NAME [--oauth2]] [--security MODE]
                                            בדיקת שרת ה-SMTP, בלי לשלוח דבר
  export INCIDENT.json... -o CASE/ [--sign KEY] [--tsa URL] [--jobs N] [--quiet]
                                            כתיבת חבילת ראיות (BagIt)
  verify CASE/ [--trust CA.pem]             בדיקת חבילת ראיות
  --version                                 הגרסה של הכלי ושל הספרייה
  (tessarel COMMAND --help: האפשרויות של הפקודה; tessarel mail --help: גם
   אפשרויות הכניסה וה-TLS)
</translation>
    </message>
    <message id="505">
        <source>usage: tessarel compose INCIDENT.json [-o OUT] [--utf8]
  writes the report page to OUT, else to standard output: UTF-16LE without a
  byte-order mark, as the report file holds it, or UTF-8 with --utf8
  exit codes: 0 composed, 1 no receipt table in the template, 2 bad input
</source>
        <translation>שימוש: tessarel compose INCIDENT.json [-o OUT] [--utf8]
  כותב את דף הדוח ל-OUT, אחרת לפלט התקני: UTF-16LE בלי סימן סדר בתים, כפי
  שקובץ הדוח מחזיק אותו, או UTF-8 עם --utf8
  קודי יציאה: 0 הורכב, 1 אין טבלת קבלה בתבנית, 2 קלט שגוי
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
        <translation>שימוש: tessarel show INCIDENT.json [--smtp-server HOST[:PORT]] [--sender ADDR]
       [--user NAME] [--authenticate] [--verbose]
  פותח את חלון הדוח; עם אפשרות SMTP, כפתור "דוא"ל..." שולח דרך השרת הזה, אחרת
  חלון החיבור שלו מבקש את הגדרות ה-SMTP
  סיסמת ה-SMTP נקראת מ-TESSAREL_SMTP_PASSWORD
  --verbose: גם ההודעות של מנוע הדפדפן עצמו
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
        <translation>שימוש: tessarel pdf INCIDENT.json -o REPORT.pdf [--timeout SECONDS] [--quiet] [--verbose]
       [--allow-missing-frame]
       tessarel pdf INCIDENT.json... -o DIR/ [--jobs N] [--timeout SECONDS] [--quiet]
       [--verbose] [--allow-missing-frame]
  קובץ PDF לכל אירוע ב-DIR כשיש כמה אירועים או כש-o- מסתיים ב-/: A.json
  הופך ל-DIR/A.pdf; DIR/ נוצרת כשאינה קיימת (לא התיקייה שמעליה)
  עם - כאירוע היחיד, נתיבי האירועים נקראים מהקלט התקני, אחד בכל שורה
  --timeout   המגבלה לטעינת הדף ולכתיבת ה-PDF, לכל אחד
              (1 עד 3600 שניות; ברירת המחדל 60)
  --jobs      דפים שמעובדים בבת אחת (1 עד 64; ברירת המחדל: מספר הליבות, לכל היותר 4)
  --quiet     בלי שורות שלבים ובלי פס התקדמות; כשלים עדיין מדווחים
  --verbose   גם ההודעות של מנוע הדפדפן עצמו
  --allow-missing-frame  כתיבת ה-PDF כשלא ניתן לקרוא את תמונת המצלמה,
              ודיווח על כך בפלט השגיאות (אחרת זה קלט שגוי, יציאה 2)
  קודי יציאה: 0 נכתב, 1 אין טבלת קבלה בתבנית, 2 קלט שגוי,
  3 לא עובד או לא נכתב; כמה אירועים: הגבוה מביניהם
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
        <translation>שימוש: tessarel mail INCIDENT.json --to ADDR[;ADDR...] [--cc ADDR[;ADDR...]]
       [--subject TEXT] [--message TEXT] --smtp-server HOST[:PORT]
       --sender ADDR [--user NAME [--oauth2]] [--security auto|starttls|tls|none]
       [--quiet] [--allow-missing-frame]
       tessarel mail --check [INCIDENT.json --to ...] --smtp-server HOST[:PORT]
       [--user NAME [--oauth2]] [--security auto|starttls|tls|none]
  עם --user הסיסמה נקראת מ-TESSAREL_SMTP_PASSWORD, אחרת שורה אחת מהקלט התקני
  --oauth2    כניסה באסימון נושא (OAUTHBEARER או XOAUTH2) במקום סיסמה:
              TESSAREL_SMTP_OAUTH2_TOKEN, אחרת השורה הראשונה שמדפיס
              TESSAREL_SMTP_TOKEN_COMMAND, תוכנית עם ארגומנטים המופרדים כמו במעטפת,
              שמורצת בלי מעטפת, בכל שליחה, תוך 30 שניות, למשל
              TESSAREL_SMTP_TOKEN_COMMAND='/usr/bin/secret-tool lookup smtp-token ops'
  --security  במקום TESSAREL_SMTP_SECURITY, שברירת המחדל שלו היא auto;
              auto: TLS מהבית הראשון בפורט 465, אחרת STARTTLS כשמוצע, חובה
              כשנשלחים סיסמה או אסימון;
              starttls: STARTTLS חובה; tls: TLS מהבית הראשון בכל פורט;
              none: בלי TLS, ובלי סיסמה או אסימון אלא למחשב הזה
  --quiet     בלי שורות שלבים ובלי התקדמות ההעלאה; כשלים עדיין מדווחים
  --allow-missing-frame  שליחת הדוח כשלא ניתן לקרוא את תמונת המצלמה,
              ודיווח על כך בפלט השגיאות (אחרת זה קלט שגוי, יציאה 2)
  --check     התחברות, ברכה, הפעלת TLS, כניסה כשניתן --user, ויציאה: שורה לכל
              שלב בפלט השגיאות; דבר אינו נשלח. מקבל גם את שורת השליחה כולה:
              הכתובות וקובץ האירוע נבדקים כמו בשליחה, ונעשה ניסיון באותו חיבור
  קודי יציאה: 0 נשלח (נבדק), 1 אין טבלת קבלה, 2 קלט שגוי, 3 השרת לא הושג,
  4 אין TLS, 5 הכניסה נכשלה, 6 נמען נדחה, 7 ההודעה נדחתה, 8 כשל אחר
</translation>
    </message>
    <message id="57344">
        <source>Incident Report</source>
        <translation>דוח אירוע</translation>
    </message>
    <message id="61556">
        <source>Camera</source>
        <translation>מצלמה</translation>
    </message>
    <message id="61565">
        <source>Site Number</source>
        <translation>מספר סניף</translation>
    </message>
    <message id="61571">
        <source>Site Name</source>
        <translation>שם הסניף</translation>
    </message>
    <message id="61575">
        <source>Transaction</source>
        <translation>עסקה</translation>
    </message>
    <message id="61638">
        <source>Incident Report</source>
        <translation>דוח אירוע</translation>
    </message>
    <message id="61639">
        <source>Terminal</source>
        <translation>קופה</translation>
    </message>
    <message id="61640">
        <source>Please enter the outgoing mail SMTP server to use when sending e-mail.</source>
        <translation>נא להזין את שרת ה-SMTP לדואר יוצא שישמש לשליחת דוא"ל.</translation>
    </message>
    <message id="61641">
        <source>Please enter the user name of the account to use when sending e-mail.</source>
        <translation>נא להזין את שם המשתמש של החשבון שישמש לשליחת דוא"ל.</translation>
    </message>
    <message id="61642">
        <source>Please enter the e-mail address to send the incident report from.</source>
        <translation>נא להזין את כתובת הדוא"ל שממנה יישלח דוח האירוע.</translation>
    </message>
    <message id="dlg332.caption">
        <source>E-mail Incident Report</source>
        <translation>שליחת דוח האירוע בדוא"ל</translation>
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
        <translation>הגדרות SMTP</translation>
    </message>
    <message id="dlg332.7">
        <source>Use the &amp;default SMTP server</source>
        <translation>שימוש בשרת ה-SMTP &amp;ברירת המחדל</translation>
    </message>
    <message id="dlg332.8">
        <source>Use the &amp;following SMTP server:</source>
        <translation>שימוש בשרת ה-SMTP הב&amp;א:</translation>
    </message>
    <message id="dlg332.11">
        <source>SMTP server requires outgoing aut&amp;hentication</source>
        <translation>שרת ה-SMTP דורש אי&amp;מות לדואר יוצא</translation>
    </message>
    <message id="dlg332.14">
        <source>&amp;Send</source>
        <translation>&amp;שליחה</translation>
    </message>
    <message id="dlg332.15">
        <source>Cance&amp;l</source>
        <translation>ביט&amp;ול</translation>
    </message>
    <message id="dlg332.16">
        <source>&amp;To:</source>
        <translation>א&amp;ל:</translation>
    </message>
    <message id="dlg332.17">
        <source>&amp;Cc:</source>
        <translation>&amp;עותק:</translation>
    </message>
    <message id="dlg332.18">
        <source>Su&amp;bject:</source>
        <translation>&amp;נושא:</translation>
    </message>
    <message id="dlg332.19">
        <source>&amp;Message:</source>
        <translation>הו&amp;דעה:</translation>
    </message>
    <message id="dlg332.20">
        <source>SMTP Se&amp;rver:</source>
        <translation>שרת &amp;SMTP:</translation>
    </message>
    <message id="dlg332.21">
        <source>&amp;User Name:</source>
        <translation>שם מש&amp;תמש:</translation>
    </message>
    <message id="dlg332.22">
        <source>Pass&amp;word:</source>
        <translation>&amp;סיסמה:</translation>
    </message>
    <message id="dlg332.23">
        <source>Sender E-mail &amp;Address:</source>
        <translation>&amp;כתובת הדוא"ל של השולח:</translation>
    </message>
    <message id="dlg335.caption">
        <source>Incident Report</source>
        <translation>דוח אירוע</translation>
    </message>
    <message id="dlg335.0">
        <source>Close</source>
        <translation>סגירה</translation>
    </message>
    <message id="dlg335.1">
        <source>Print Preview...</source>
        <translation>תצוגה לפני הדפסה...</translation>
    </message>
    <message id="dlg335.2">
        <source>Print</source>
        <translation>הדפסה</translation>
    </message>
    <message id="dlg335.3">
        <source>Save...</source>
        <translation>שמירה...</translation>
    </message>
    <message id="dlg335.4">
        <source>Email...</source>
        <translation>דוא"ל...</translation>
    </message>
    <message id="300">
        <source>Page %u of %u</source>
        <translation>עמוד %u מתוך %u</translation>
    </message>
    <message id="301">
        <source>Printed %s</source>
        <translation>הודפס %s</translation>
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
        <translation>שעה חוזרת</translation>
    </message>
    <message id="311">
        <source>Skipped hour</source>
        <translation>שעה שדולגה</translation>
    </message>
    <message id="330">
        <source>Sent to the printer %s as job %d</source>
        <translation>נשלח למדפסת %s כעבודה %d</translation>
    </message>
    <message id="331">
        <source>Not printed on %s: %s</source>
        <translation>לא הודפס ב-%s: %s</translation>
    </message>
    <message id="332">
        <source>Printed to %s</source>
        <translation>הודפס אל %s</translation>
    </message>
    <message id="333">
        <source>Not printed: %s</source>
        <translation>לא הודפס: %s</translation>
    </message>
    <message id="334">
        <source>Print Preview</source>
        <translation>תצוגה מקדימה להדפסה</translation>
    </message>
    <message id="335">
        <source>Page %d of %d</source>
        <translation>עמוד %d מתוך %d</translation>
    </message>
    <message id="336">
        <source>&amp;Print...</source>
        <translation>&amp;הדפס...</translation>
    </message>
    <message id="337">
        <source>&amp;Close</source>
        <translation>&amp;סגור</translation>
    </message>
    <message id="338">
        <source>Fit &amp;width</source>
        <translation>התאם ל&amp;רוחב</translation>
    </message>
    <message id="339">
        <source>Fit p&amp;age</source>
        <translation>התאם ל&amp;עמוד</translation>
    </message>
    <message id="340">
        <source>Zoom &amp;in</source>
        <translation>הג&amp;דל</translation>
    </message>
    <message id="341">
        <source>Zoom &amp;out</source>
        <translation>הק&amp;טן</translation>
    </message>
    <message id="342">
        <source>Could not generate the print preview.</source>
        <translation>לא ניתן היה ליצור את התצוגה המקדימה להדפסה.</translation>
    </message>
    <message id="350">
        <source>Saved the evidence package to %s, signed by %s</source>
        <translation>חבילת הראיות נשמרה ב-%s, חתומה על ידי %s</translation>
    </message>
    <message id="351">
        <source>Saved the evidence package to %s, unsigned (TESSAREL_SIGN_KEY names no signing key)</source>
        <translation>חבילת הראיות נשמרה ב-%s, ללא חתימה (TESSAREL_SIGN_KEY אינו מציין מפתח חתימה)</translation>
    </message>
    <message id="352">
        <source>Could not save the evidence package to %s: %s</source>
        <translation>לא ניתן לשמור את חבילת הראיות ב-%s: %s</translation>
    </message>
    <message id="400">
        <source>The camera frame could not be read: %s: %s</source>
        <translation>לא ניתן היה לקרוא את תמונת המצלמה: %s: %s</translation>
    </message>
    <message id="401">
        <source>The logo could not be read: %s: %s</source>
        <translation>לא ניתן היה לקרוא את הלוגו: %s: %s</translation>
    </message>
    <message id="402">
        <source>Not a regular file</source>
        <translation>אינו קובץ רגיל</translation>
    </message>
    <message id="403">
        <source>Larger than 256 MiB</source>
        <translation>גדול מ-256 MiB</translation>
    </message>
    <message id="404">
        <source>The file is empty</source>
        <translation>הקובץ ריק</translation>
    </message>
    <message id="405">
        <source>It could not be copied into the report's folder</source>
        <translation>לא ניתן היה להעתיק אותו לתיקיית הדוח</translation>
    </message>
    <message id="406">
        <source>Print the report without its camera frame?</source>
        <translation>להדפיס את הדוח בלי תמונת המצלמה שלו?</translation>
    </message>
    <message id="407">
        <source>Save the report without its camera frame?</source>
        <translation>לשמור את הדוח בלי תמונת המצלמה שלו?</translation>
    </message>
    <message id="408">
        <source>Send the report without its camera frame?</source>
        <translation>לשלוח את הדוח בלי תמונת המצלמה שלו?</translation>
    </message>
    <message id="409">
        <source>%s

The report does not show the camera frame, which is its evidence. %s</source>
        <translation>%s

הדוח אינו מציג את תמונת המצלמה, שהיא הראיה שלו. %s</translation>
    </message>
    <message id="450">
        <source>connecting to</source>
        <translation>ההתחברות אל</translation>
    </message>
    <message id="451">
        <source>signing in to</source>
        <translation>הכניסה אל</translation>
    </message>
    <message id="452">
        <source>sending to</source>
        <translation>השליחה אל</translation>
    </message>
    <message id="453">
        <source>What to do: check the server's name and port; if they are right, ask IT whether the server is running.</source>
        <translation>מה לעשות: בדקו את שם השרת ואת היציאה; אם הם נכונים, שאלו את ה-IT אם השרת פועל.</translation>
    </message>
    <message id="454">
        <source>What to do: check the user name and password; if they are right, ask IT about the account.</source>
        <translation>מה לעשות: בדקו את שם המשתמש ואת הסיסמה; אם הם נכונים, שאלו את ה-IT על החשבון.</translation>
    </message>
    <message id="455">
        <source>What to do: ask IT about the server's encryption (STARTTLS).</source>
        <translation>מה לעשות: שאלו את ה-IT על ההצפנה (STARTTLS) של השרת.</translation>
    </message>
    <message id="456">
        <source>What to do: check the addresses in To and Cc.</source>
        <translation>מה לעשות: בדקו את הכתובות בשדות 'אל' ו'עותק'.</translation>
    </message>
    <message id="457">
        <source>What to do: check the sender's address; if it is right, ask IT whether the server takes mail from it.</source>
        <translation>מה לעשות: בדקו את כתובת השולח; אם היא נכונה, שאלו את ה-IT אם השרת מקבל ממנה דואר.</translation>
    </message>
    <message id="458">
        <source>What to do: ask IT about the server; or save the report and attach it to a mail by hand.</source>
        <translation>מה לעשות: שאלו את ה-IT על השרת; או שמרו את הדוח וצרפו אותו לדואר באופן ידני.</translation>
    </message>
    <message id="459">
        <source>What to do: ask the recipients whether it arrived before sending it again.</source>
        <translation>מה לעשות: שאלו את הנמענים אם הוא הגיע לפני ששולחים אותו שוב.</translation>
    </message>
    <message id="460">
        <source>What to do: ask IT about this machine's mail setup; or save the report and attach it to a mail by hand.</source>
        <translation>מה לעשות: שאלו את ה-IT על הגדרות הדואר של מחשב זה; או שמרו את הדוח וצרפו אותו לדואר באופן ידני.</translation>
    </message>
    <message id="461">
        <source>What to do: choose an SMTP server in the E-mail dialog, or ask IT to install a local mail transport (such as the msmtp-mta or postfix package).</source>
        <translation>מה לעשות: בחרו שרת SMTP בחלון הדואר האלקטרוני, או בקשו מה-IT להתקין מעביר דואר מקומי (כמו החבילה msmtp-mta או postfix).</translation>
    </message>
    <message id="462">
        <source>no local mail transport is installed (no sendmail program was found)</source>
        <translation>לא מותקן מעביר דואר מקומי (לא נמצאה תוכנית sendmail)</translation>
    </message>
    <message id="463">
        <source>Nothing was sent.</source>
        <translation>דבר לא נשלח.</translation>
    </message>
    <message id="464">
        <source>Sent to %s.</source>
        <translation>נשלח אל %s.</translation>
    </message>
    <message id="465">
        <source>the local mail transport %s did not take the message</source>
        <translation>מעביר הדואר המקומי %s לא קיבל את ההודעה</translation>
    </message>
    <message id="466">
        <source>Choose To recipients</source>
        <translation>בחירת נמעני 'אל'</translation>
    </message>
    <message id="467">
        <source>Choose Cc recipients</source>
        <translation>בחירת נמעני 'עותק'</translation>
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
        <translation>%1 או %2</translation>
    </message>
    <message id="554">
        <source>%1: %2, that is %3</source>
        <translation>%1: %2, כלומר %3</translation>
    </message>
    <message id="555">
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message id="556">
        <source>%1 (no such time in %2)</source>
        <translation>%1 (אין שעה כזו ב-%2)</translation>
    </message>
    <message id="557">
        <source>%1 %2 falls in the hour that repeats when the clocks go back in %3: it is %4 or %5, and the incident gives no UTC time to tell which.</source>
        <translation>%1 %2 נופל בשעה שחוזרת על עצמה כשמזיזים את השעונים אחורה ב-%3: זה %4 או %5, והאירוע אינו נותן שעת UTC שתכריע.</translation>
    </message>
    <message id="558">
        <source>%1 %2 falls in the hour that repeats when the clocks go back in %3; the UTC time given makes it %4.</source>
        <translation>%1 %2 נופל בשעה שחוזרת על עצמה כשמזיזים את השעונים אחורה ב-%3; שעת ה-UTC שניתנה קובעת %4.</translation>
    </message>
    <message id="559">
        <source>%1 %2 does not exist in %3: the clocks skip that hour when they go forward, so the clock that wrote it was not on the zone's time.</source>
        <translation>%1 %2 אינו קיים ב-%3: השעונים מדלגים על שעה זו כשמזיזים אותם קדימה, ולכן השעון שכתב אותו לא היה לפי שעון האזור.</translation>
    </message>
    <message id="560">
        <source>The till's time is %1 before the camera's.</source>
        <translation>השעה של הקופה מוקדמת ב-%1 מזו של המצלמה.</translation>
    </message>
    <message id="561">
        <source>The till's time is %1 after the camera's.</source>
        <translation>השעה של הקופה מאוחרת ב-%1 מזו של המצלמה.</translation>
    </message>
    <message id="562">
        <source>The till's time and the camera's are the same.</source>
        <translation>השעה של הקופה ושל המצלמה זהות.</translation>
    </message>
    <message id="563">
        <source>Time zone: %1</source>
        <translation>אזור זמן: %1</translation>
    </message>
    <message id="564">
        <source>The time zone %1 (%2) is not known on this machine; the times are read in %3.</source>
        <translation>אזור הזמן %1 (%2) אינו מוכר במחשב זה; הזמנים נקראים לפי %3.</translation>
    </message>
    <message id="565">
        <source>from the incident</source>
        <translation>מהאירוע</translation>
    </message>
    <message id="566">
        <source>from TESSAREL_TIME_ZONE</source>
        <translation>מ-TESSAREL_TIME_ZONE</translation>
    </message>
    <message id="567">
        <source>%1 h</source>
        <translation>%1 שע׳</translation>
    </message>
    <message id="568">
        <source>%1 min</source>
        <translation>%1 דק׳</translation>
    </message>
    <message id="569">
        <source>%1 s</source>
        <translation>%1 שנ׳</translation>
    </message>
    <message id="570">
        <source>%1 on the page, %2, is not the local time of the UTC time given, %3: the clock that wrote one of them, or the zone, is off.</source>
        <translation>%1 בעמוד, %2, אינו השעה המקומית של שעת ה-UTC שניתנה, %3: השעון שכתב אחד מהם, או האזור, שגוי.</translation>
    </message>
</context>
</TS>
