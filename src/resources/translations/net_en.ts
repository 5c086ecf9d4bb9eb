<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>COnlineLookup</name>
    <message>
        <source>Google Translate</source>
        <translation>Google Translate</translation>
    </message>
    <message>
        <source>LibreTranslate</source>
        <translation>LibreTranslate</translation>
    </message>
    <message>
        <source>Waiting for Google Translate...</source>
        <translation>Waiting for Google Translate...</translation>
    </message>
    <message>
        <source>Waiting for LibreTranslate...</source>
        <translation>Waiting for LibreTranslate...</translation>
    </message>
    <message>
        <source>No answer from %1.</source>
        <translation>No answer from %1.</translation>
    </message>
    <message>
        <source>No translation from %1: %2.</source>
        <translation>No translation from %1: %2.</translation>
    </message>
</context>
<context>
    <name>CTranslateTab</name>
    <message>
        <source>Dictionary gloss (offline)</source>
        <translation>Dictionary gloss (offline)</translation>
    </message>
    <message>
        <source>No word of the text is in the installed dictionaries.</source>
        <translation>No word of the text is in the installed dictionaries.</translation>
    </message>
    <message>
        <source>No translation from %1: %2.</source>
        <translation>No translation from %1: %2.</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>Automatic: Arabic into Chinese, Chinese into Arabic, any other language into Arabic</source>
        <translation>Automatic: Arabic into Chinese, Chinese into Arabic, any other language into Arabic</translation>
    </message>
    <message>
        <source>Arabic</source>
        <translation>Arabic</translation>
    </message>
    <message>
        <source>Chinese</source>
        <translation>Chinese</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
</context>
<context>
    <name>CSettingDialog</name>
    <message>
        <source>Online translation by</source>
        <translation>Online translation by</translation>
    </message>
    <message>
        <source>Google Translate</source>
        <translation>Google Translate</translation>
    </message>
    <message>
        <source>LibreTranslate</source>
        <translation>LibreTranslate</translation>
    </message>
    <message>
        <source>Translation services</source>
        <translation>Translation services</translation>
    </message>
    <message>
        <source>LibreTranslate API key</source>
        <translation>LibreTranslate API key</translation>
    </message>
    <message>
        <source>optional</source>
        <translation>optional</translation>
    </message>
</context>
<context>
    <name>QFeedbackDialog</name>
    <message>
        <source>Feedback</source>
        <translation>Feedback</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>UserName</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Content</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>Please input the Username!</source>
        <translation>Please enter your name.</translation>
    </message>
    <message>
        <source>Please input the feedback content!</source>
        <translation>Please write your feedback.</translation>
    </message>
    <message>
        <source>Submit Feedback is ok,Thanks for support!</source>
        <translation>Your feedback has been sent. Thank you for your support!</translation>
    </message>
    <message>
        <source>Submit Feedback Failed,Please Check the network!</source>
        <translation>Your feedback could not be sent. Please check the network connection.</translation>
    </message>
</context>
<context>
    <name>QMessageTips</name>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>CHttpClient</name>
    <message>
        <source>no answer within %1 s</source>
        <translation>no answer within %1 s</translation>
    </message>
    <message>
        <source>no answer within %1 ms</source>
        <translation>no answer within %1 ms</translation>
    </message>
    <message>
        <source>the service failed (%1)</source>
        <translation>the service failed (%1)</translation>
    </message>
    <message>
        <source>the service refused the request (%1)</source>
        <translation>the service refused the request (%1)</translation>
    </message>
    <message>
        <source>cannot reach %1</source>
        <translation>cannot reach %1</translation>
    </message>
    <message>
        <source>the request failed (%1)</source>
        <translation>the request failed (%1)</translation>
    </message>
</context>
<context>
    <name>CTranslator</name>
    <message>
        <source>the service gave no translation</source>
        <translation>the service gave no translation</translation>
    </message>
    <message>
        <source>the service said: %1</source>
        <translation>the service said: %1</translation>
    </message>
    <message>
        <source>Dictionary gloss (offline)</source>
        <translation>Dictionary gloss (offline)</translation>
    </message>
</context>
<context>
    <name>CSyncData</name>
    <message>
        <source>the service gave no usable answer</source>
        <translation>the service gave no usable answer</translation>
    </message>
    <message>
        <source>the list here could not be read</source>
        <translation>the list here could not be read</translation>
    </message>
    <message>
        <source>the list here could not be saved</source>
        <translation>the list here could not be saved</translation>
    </message>
</context>
<context>
    <name>CServerRefresh</name>
    <message>
        <source>This computer is not linked to the list on the service: nothing is synchronised.</source>
        <translation>This computer is not linked to the list on the service: nothing is synchronised.</translation>
    </message>
    <message>
        <source>Your lists could not be read or saved here: nothing was synchronised.</source>
        <translation>Your lists could not be read or saved here: nothing was synchronised.</translation>
    </message>
    <message>
        <source>The service has not answered for a while: your lists are synchronised once it does.</source>
        <translation>The service has not answered for a while: your lists are synchronised once it does.</translation>
    </message>
</context>
</TS>
